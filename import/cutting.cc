#include "import/cutting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <numbers>
#include <set>

#include "companion/counted.h"
#include "import/globe_rings.h"
#include "import/geos_shapes.h"

namespace import {

namespace {

// The metres of a degree of latitude on the sphere of the Earth's area.
constexpr double kMetresPerDegree = 6371007.181 * std::numbers::pi / 180;

// The features in the threads' hands at most while the layers are read, for each thread: the
// reading waits beyond them, so that what is read and not yet cut stays small.
constexpr std::size_t kWaitingPerThread = 4;

// The rings of `polygon`, each closed: those of fewer than four points (no area) left out; the
// exterior ring then stands empty.
Rings RingsOf(const OGRPolygon& polygon) {
  Rings rings;
  for (int r = 0; r < polygon.getNumInteriorRings() + 1; ++r) {
    const OGRLinearRing* ring = r == 0 ? polygon.getExteriorRing() : polygon.getInteriorRing(r - 1);
    Ring points;
    if (ring) {
      points.reserve(static_cast<std::size_t>(ring->getNumPoints()) + 1);
      for (int i = 0; i < ring->getNumPoints(); ++i) points.push_back({ring->getX(i), ring->getY(i)});
      if (!points.empty() && (points.front().Longitude != points.back().Longitude ||
                              points.front().Latitude != points.back().Latitude))
        points.push_back(points.front());
    }
    if (points.size() < 4) {
      if (r == 0) return {Ring{}};
      continue;
    }
    rings.push_back(std::move(points));
  }
  return rings;
}

GridBounds EnvelopeOfRing(const Ring& ring) {
  GridBounds e{ring.front().Longitude, ring.front().Longitude, ring.front().Latitude,
               ring.front().Latitude};
  for (const GeoPlace& p : ring) {
    e.West = std::min(e.West, p.Longitude);
    e.East = std::max(e.East, p.Longitude);
    e.South = std::min(e.South, p.Latitude);
    e.North = std::max(e.North, p.Latitude);
  }
  return e;
}

bool Overlap(const GridBounds& a, const GridBounds& b) {
  return a.West <= b.East && a.East >= b.West && a.South <= b.North && a.North >= b.South;
}

// `rings` with every longitude moved by `shift` degrees, or scaled by `scale`.
Rings Moved(Rings rings, double shift, double scale = 1) {
  for (Ring& ring : rings)
    for (GeoPlace& p : ring) p.Longitude = (p.Longitude + shift) * scale;
  return rings;
}

std::size_t Points(const Rings& rings) {
  std::size_t points = 0;
  for (const Ring& ring : rings) points += ring.size();
  return points;
}

// The polygon of `rings` simplified with its topology kept, `metres` the tolerance: in a frame
// in which a degree of longitude is as long as one of latitude at the polygon's middle. Empty
// when GEOS fails.
std::vector<Rings> Simplified(GeosThread& geos, const Rings& rings, const GridBounds& envelope,
                              double metres) {
  constexpr double kRadians = std::numbers::pi / 180;
  const double scale =
      std::max(0.01, std::cos((envelope.North + envelope.South) / 2 * kRadians));
  Shape scaled = PolygonOfRings(geos, Moved(rings, 0, scale));
  if (!scaled) return {};
  Shape simple = Own(geos, GEOSTopologyPreserveSimplify_r(geos.Handle(), scaled.get(),
                                                          metres / kMetresPerDegree));
  if (!simple) return {};
  std::vector<const GEOSGeometry*> polygons;
  CollectPolygons(geos, simple.get(), polygons);
  std::vector<Rings> result;
  for (const GEOSGeometry* polygon : polygons)
    result.push_back(Moved(RingsOfPolygon(geos, polygon), 0, 1 / scale));
  return result;
}

}  // namespace

struct Cutter::Worker {
  GeosThread Geos;
  // The transformations of the layers, each this thread's own copy, by the layer's number.
  std::map<std::size_t, std::unique_ptr<OGRCoordinateTransformation>> ToLonLat;
};

struct Cutter::LayerState {
  std::size_t Serial = 0;
  const OGRCoordinateTransformation* ToLonLat = nullptr;
  std::size_t Polygons = 0, Unprojected = 0, OffTheGlobe = 0;
  std::vector<std::pair<InputOrder, std::string>> Complaints;
};

Cutter::Cutter(const CuttingChoice& choice, companion::Progress& progress)
    : choice_(choice), progress_(progress) {
  if (!choice_.Cells.Everywhere) {
    region_rectangles_ = RegionRectangles(choice_.Cells);
    if (region_rectangles_.size() > 64) {
      GridBounds all = region_rectangles_.front();
      for (const GridBounds& r : region_rectangles_) {
        all.West = std::min(all.West, r.West);
        all.East = std::max(all.East, r.East);
        all.North = std::max(all.North, r.North);
        all.South = std::min(all.South, r.South);
      }
      region_rectangles_ = {all};
    }
  }
  const int threads = std::max(1, choice_.Jobs);
  for (int i = 0; i < threads; ++i) workers_.push_back(std::make_unique<Worker>());
  for (int i = 0; i < threads; ++i)
    threads_.emplace_back(&Cutter::Work, this, std::ref(*workers_[static_cast<std::size_t>(i)]));
}

Cutter::~Cutter() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    closing_ = true;
    tasks_.clear();
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  // The pieces go before the threads' GEOS contexts.
  rows_.clear();
}

void Cutter::Work(Worker& worker) {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    work_.wait(hold, [&] { return closing_ || !tasks_.empty(); });
    if (closing_) return;
    std::function<void(Worker&)> task = std::move(tasks_.front());
    tasks_.pop_front();
    ended_.notify_all();  // room for another
    hold.unlock();
    std::exception_ptr problem;
    try {
      task(worker);
    } catch (...) {
      problem = std::current_exception();
    }
    task = nullptr;  // what it held goes on this thread, outside the lock
    hold.lock();
    if (problem && !failure_) failure_ = problem;
    --unfinished_;
    ended_.notify_all();
  }
}

void Cutter::Run(std::function<void(Worker&)> task) {
  std::unique_lock<std::mutex> hold(lock_);
  ended_.wait(hold, [&] { return tasks_.size() < kWaitingPerThread * workers_.size(); });
  tasks_.push_back(std::move(task));
  ++unfinished_;
  work_.notify_one();
}

void Cutter::Rethrow() {
  std::exception_ptr problem;
  {
    std::lock_guard<std::mutex> hold(lock_);
    problem = failure_;
  }
  if (problem) std::rethrow_exception(problem);
}

void Cutter::WaitUntil(const std::function<bool()>& done, const std::function<void()>& meanwhile) {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (!failure_ && !done())
        ended_.wait_for(hold, std::chrono::milliseconds(200), [&] { return failure_ || done(); });
      if (failure_) break;
      if (done()) {
        hold.unlock();
        if (meanwhile) meanwhile();
        return;
      }
    }
    if (meanwhile) meanwhile();
  }
  Rethrow();
}

void Cutter::ShowReading() {
  progress_.Show(companion::Counted(features_read_, "feature", "features") + " read, " +
                 companion::ClockText(progress_.Elapsed()) + " elapsed");
}

ReadingSteps Cutter::Steps(std::vector<std::string>& complaints) {
  ReadingSteps steps;
  steps.Begins = [this](const LayerRead&, const OGRCoordinateTransformation* to_lon_lat) {
    std::lock_guard<std::mutex> hold(lock_);
    layer_ = std::make_unique<LayerState>();
    layer_->Serial = ++layer_serial_;
    layer_->ToLonLat = to_lon_lat;
  };
  steps.Feature = [this](FeaturePolygons feature) {
    LayerState* layer = layer_.get();
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++features_read_;
      layer->Polygons += feature.Polygons.size();
    }
    for (std::size_t i = 0; i < feature.Polygons.size(); ++i) {
      InputOrder order{feature.Number, static_cast<std::uint32_t>(i), 0};
      // The task owns its polygon; a std::function must be copyable, so it is shared.
      auto polygon = std::make_shared<std::unique_ptr<OGRPolygon>>(std::move(feature.Polygons[i]));
      Run([this, polygon, facts = feature.Facts, order](Worker& worker) {
        Prepare(worker, std::move(*polygon), facts, order);
      });
      Rethrow();
    }
    ShowReading();
  };
  steps.Ends = [this, &complaints](LayerRead& read) {
    WaitUntil([this] { return unfinished_ == 0; }, [this] { ShowReading(); });
    std::lock_guard<std::mutex> hold(lock_);
    LayerState& layer = *layer_;
    read.Unprojected = layer.Unprojected;
    read.OffTheGlobe = layer.OffTheGlobe;
    read.Polygons = layer.Polygons - layer.Unprojected - layer.OffTheGlobe;
    std::sort(layer.Complaints.begin(), layer.Complaints.end());
    for (auto& [order, complaint] : layer.Complaints) complaints.push_back(std::move(complaint));
    layer_.reset();
  };
  return steps;
}

void Cutter::Prepare(Worker& worker, std::unique_ptr<OGRPolygon> polygon,
                     std::shared_ptr<const FeatureFacts> facts, InputOrder order) {
  LayerState* layer;
  {
    std::lock_guard<std::mutex> hold(lock_);
    layer = layer_.get();
  }
  if (layer->ToLonLat) {
    std::unique_ptr<OGRCoordinateTransformation>& own = worker.ToLonLat[layer->Serial];
    if (!own) own.reset(layer->ToLonLat->Clone());
    if (!own || polygon->transform(own.get()) != OGRERR_NONE) {
      std::lock_guard<std::mutex> hold(lock_);
      ++layer->Unprojected;
      return;
    }
  }
  Rings rings = RingsOf(*polygon);
  polygon.reset();
  if (std::optional<std::string> off = OffTheGlobe(rings)) {
    std::lock_guard<std::mutex> hold(lock_);
    ++layer->OffTheGlobe;
    layer->Complaints.emplace_back(order, facts->Where + ": " + *off + "; its polygon is left out");
    return;
  }
  if (rings.front().empty()) {
    std::lock_guard<std::mutex> hold(lock_);
    ++tally_.WithoutArea;
    return;
  }
  RunOnAcrossTheAntimeridian(rings);
  if (choice_.SmallestArea > 0) {
    if (RingArea(rings.front()) < choice_.SmallestArea) {
      std::lock_guard<std::mutex> hold(lock_);
      ++tally_.SmallPolygons;
      return;
    }
    std::size_t holes = LeaveOutSmallHoles(rings, choice_.SmallestArea);
    if (holes > 0) {
      std::lock_guard<std::mutex> hold(lock_);
      tally_.SmallHoles += holes;
    }
  }
  const GridBounds envelope = EnvelopeOfRing(rings.front());
  // The windows of the globe that the polygon reaches: its own, and beyond the antimeridian
  // where it runs on across it.
  std::vector<int> windows;
  for (int k = -1; k <= 1; ++k)
    if (envelope.East > -180 + 360.0 * k && envelope.West < 180 + 360.0 * k) windows.push_back(k);
  if (!region_rectangles_.empty()) {
    bool near = false;
    for (int k : windows) {
      GridBounds moved{envelope.West - 360.0 * k, envelope.East - 360.0 * k, envelope.North,
                       envelope.South};
      for (const GridBounds& r : region_rectangles_) near = near || Overlap(moved, r);
    }
    if (!near) return;
  }
  GeosThread& geos = worker.Geos;
  std::vector<Rings> simple;
  if (choice_.Tolerance > 0) {
    simple = Simplified(geos, rings, envelope, choice_.Tolerance);
    std::lock_guard<std::mutex> hold(lock_);
    if (simple.empty()) {
      ++tally_.NotSimplified;
    } else {
      tally_.PointsBefore += Points(rings);
      for (const Rings& part : simple) tally_.PointsAfter += Points(part);
    }
  }
  if (simple.empty()) simple.push_back(std::move(rings));

  // Each polygon in its window of the globe, moved there from beyond the antimeridian.
  std::vector<Shape> parts;
  for (Rings& part : simple) {
    Shape shape = PolygonOfRings(geos, part);
    if (!shape) continue;
    GridBounds own = EnvelopeOf(geos, shape.get());
    if (own.West >= -180 && own.East <= 180) {
      parts.push_back(std::move(shape));
      continue;
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++tally_.Split;
    }
    for (int k : windows) {
      GridBounds window{-180 + 360.0 * k, 180 + 360.0 * k, 90, -90};
      bool broke = false;
      double area = 0;
      Shape in_window = ClipToRectangle(geos, shape.get(), window, broke, area);
      if (!in_window) continue;
      std::vector<const GEOSGeometry*> polygons;
      CollectPolygons(geos, in_window.get(), polygons);
      for (const GEOSGeometry* polygon : polygons)
        if (Shape moved = PolygonOfRings(geos, Moved(RingsOfPolygon(geos, polygon), -360.0 * k)))
          parts.push_back(std::move(moved));
    }
  }

  for (std::size_t p = 0; p < parts.size(); ++p) {
    CutTally cut;
    std::vector<std::pair<int, Cut>> rows =
        CutIntoRows(geos, Cut{std::move(parts[p]), false}, choice_.Cells, cut);
    InputOrder part = order;
    part.Part = static_cast<std::uint32_t>(p);
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& [row, piece] : rows) rows_[row].push_back(PolygonPiece{part, facts, std::move(piece)});
    tally_.MadeValid += cut.MadeValid;
    if (cut.Failed > 0) {
      tally_.NotCut += cut.Failed;
      layer->Complaints.emplace_back(
          order, facts->Where + ": " + companion::Counted(cut.Failed, "piece", "pieces") +
                     " across rows of cells cannot be cut and " + (cut.Failed == 1 ? "is" : "are") +
                     " left out: " + geos.TakeMessage());
    }
  }
}

void Cutter::CutCells(const std::function<CellEnd(CellPieces&)>& finish,
                      const std::function<void(CellEnd&)>& tell) {
  const Region& region = choice_.Cells;
  std::set<int> rows;
  for (auto& [row, pieces] : rows_) rows.insert(row);
  if (!region.Everywhere)
    for (int row : RegionRows(region, 0, kRows - 1)) rows.insert(row);

  // The cells to come, for the progress line: with a region all of it, else those that the
  // pieces' envelopes reach.
  companion::Counts counts;
  if (!region.Everywhere) {
    counts.Total = region.Count;
  } else {
    GeosThread geos;
    for (auto& [row, pieces] : rows_) {
      std::set<int> columns;
      for (const PolygonPiece& piece : pieces) {
        GridBounds e = piece.Piece.Full ? GridBounds{-180, 180, 0, 0}
                                        : EnvelopeOf(geos, piece.Piece.Geometry.get());
        GridSpan span = SpanOfRectangle(e.West, e.South, e.East, e.North);
        for (int c = span.FirstColumn; c <= span.LastColumn; ++c) columns.insert(c);
      }
      counts.Total += columns.size();
    }
  }

  struct Slot {
    bool Ready = false;
    CellEnd End;
  };
  std::deque<std::shared_ptr<Slot>> waiting;  // the cells not told yet, in order
  std::size_t running = 0;                    // under lock_
  auto tell_ready = [&] {
    for (;;) {
      std::shared_ptr<Slot> slot;
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (waiting.empty() || !waiting.front()->Ready) break;
        slot = waiting.front();
        waiting.pop_front();
      }
      ++(slot->End.Failed ? counts.Failed : counts.Done);
      tell(slot->End);
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      counts.Running = running;
    }
    progress_.Show(companion::Counted(features_read_, "feature", "features") + " read; cells: " +
                   companion::ProgressLine(counts, progress_.Elapsed()));
  };

  std::vector<std::shared_ptr<Slot>> row_before;  // the cells of the row before
  for (int row : rows) {
    std::vector<PolygonPiece> strips;
    {
      std::lock_guard<std::mutex> hold(lock_);
      auto found = rows_.find(row);
      if (found != rows_.end()) {
        strips = std::move(found->second);
        rows_.erase(found);
      }
    }
    std::sort(strips.begin(), strips.end(),
              [](const PolygonPiece& a, const PolygonPiece& b) { return a.Order < b.Order; });

    // The strips into their cells.
    struct Split {
      std::vector<PolygonPiece> Strips;
      std::vector<std::vector<std::pair<int, Cut>>> Cells;
      std::vector<CutTally> Failed;
      std::size_t Left = 0;  // under lock_
    };
    auto split = std::make_shared<Split>();
    split->Strips = std::move(strips);
    split->Cells.resize(split->Strips.size());
    split->Failed.resize(split->Strips.size());
    split->Left = split->Strips.size();
    for (std::size_t i = 0; i < split->Strips.size(); ++i) {
      Run([this, split, i, row](Worker& worker) {
        split->Cells[i] = CutIntoCells(worker.Geos, std::move(split->Strips[i].Piece), row,
                                       choice_.Cells, split->Failed[i]);
        std::lock_guard<std::mutex> hold(lock_);
        --split->Left;
      });
    }
    WaitUntil([&] { return split->Left == 0; }, tell_ready);

    std::map<int, std::vector<PolygonPiece>> cells;
    std::vector<std::string> not_cut;
    for (std::size_t i = 0; i < split->Strips.size(); ++i) {
      for (auto& [column, piece] : split->Cells[i])
        cells[column].push_back(
            PolygonPiece{split->Strips[i].Order, split->Strips[i].From, std::move(piece)});
      {
        std::lock_guard<std::mutex> hold(lock_);
        tally_.MadeValid += split->Failed[i].MadeValid;
        tally_.NotCut += split->Failed[i].Failed;
      }
      if (split->Failed[i].Failed > 0)
        not_cut.push_back(split->Strips[i].From->Where + ": " +
                          companion::Counted(split->Failed[i].Failed, "piece", "pieces") +
                          " across the cells of row " + std::to_string(row) +
                          " cannot be cut and " + (split->Failed[i].Failed == 1 ? "is" : "are") +
                          " left out");
    }
    if (!region.Everywhere)
      for (int column : RegionColumns(region, row, 0, kColumns - 1)) cells[column];
    split.reset();

    std::vector<std::shared_ptr<Slot>> this_row;
    bool first = true;
    for (auto& [column, pieces] : cells) {
      auto slot = std::make_shared<Slot>();
      {
        std::lock_guard<std::mutex> hold(lock_);
        waiting.push_back(slot);
      }
      this_row.push_back(slot);
      auto own = std::make_shared<std::vector<PolygonPiece>>(std::move(pieces));
      std::vector<std::string> complaints = first ? not_cut : std::vector<std::string>{};
      first = false;
      Run([this, slot, own, column, row, &finish, &running, complaints](Worker& worker) {
        {
          std::lock_guard<std::mutex> hold(lock_);
          ++running;
        }
        CellPieces cell;
        cell.Cell = CellId{static_cast<float>(column), static_cast<float>(row)};
        CutIntoAreas(worker.Geos, std::move(*own), cell);
        own->clear();
        CellEnd end = finish(cell);
        end.Complaints.insert(end.Complaints.begin(), complaints.begin(), complaints.end());
        std::lock_guard<std::mutex> hold(lock_);
        --running;
        slot->End = std::move(end);
        slot->Ready = true;
      });
      Rethrow();
    }
    // At most two rows at once: the pieces of the row before are gone before the next.
    WaitUntil(
        [&] {
          return std::all_of(row_before.begin(), row_before.end(),
                             [](const std::shared_ptr<Slot>& s) { return s->Ready; });
        },
        tell_ready);
    row_before = std::move(this_row);
  }
  WaitUntil([&] { return unfinished_ == 0; }, tell_ready);
  tell_ready();
}

}  // namespace import
