#include "import/cutting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <numbers>
#include <set>
#include <utility>

#include "companion/counted.h"
#include "import/geos_shapes.h"
#include "import/globe_rings.h"

namespace import {

namespace {

// The metres of a degree of latitude on the sphere of the Earth's area.
constexpr double kMetresPerDegree = 6371007.181 * std::numbers::pi / 180;

// The features in the threads' hands at most while the layers are read, for each thread: the
// reading waits beyond them, so that what is read and not yet cut stays small.
constexpr std::size_t kWaitingPerThread = 4;

// The rings of `polygon`, each closed: those of fewer than four points (no area) left out; the
// exterior ring then stands empty.
// Whether the points of `ring` lie on one line (or on one or two places), so that it encloses
// nothing whatever GEOS makes of it. A point off the line by a millionth of a millionth of the
// line's length is on it: decimals such as 49.7 put points of one line that far apart, and such
// a ring is far thinner than a step of the lattice.
bool OnOneLine(const Ring& ring) {
  const GeoPlace& a = ring.front();
  auto other = std::find_if(ring.begin(), ring.end(), [&](const GeoPlace& p) {
    return p.Longitude != a.Longitude || p.Latitude != a.Latitude;
  });
  if (other == ring.end()) return true;
  const double dx = other->Longitude - a.Longitude, dy = other->Latitude - a.Latitude;
  const double length = std::hypot(dx, dy);
  return std::all_of(ring.begin(), ring.end(), [&](const GeoPlace& p) {
    const double across = dx * (p.Latitude - a.Latitude) - dy * (p.Longitude - a.Longitude);
    return std::abs(across) <=
           1e-12 * length *
               std::max(length, std::hypot(p.Longitude - a.Longitude, p.Latitude - a.Latitude));
  });
}

Rings RingsOf(const OGRPolygon& polygon) {
  Rings rings;
  for (int r = 0; r < polygon.getNumInteriorRings() + 1; ++r) {
    const OGRLinearRing* ring = r == 0 ? polygon.getExteriorRing() : polygon.getInteriorRing(r - 1);
    Ring points;
    if (ring) {
      points.reserve(static_cast<std::size_t>(ring->getNumPoints()) + 1);
      for (int i = 0; i < ring->getNumPoints(); ++i)
        points.push_back({ring->getX(i), ring->getY(i)});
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
  const double scale = std::max(0.01, std::cos((envelope.North + envelope.South) / 2 * kRadians));
  Shape scaled = PolygonOfRings(geos, Moved(rings, 0, scale));
  if (!scaled) return {};
  Shape simple = Own(
      geos, GEOSTopologyPreserveSimplify_r(geos.Handle(), scaled.get(), metres / kMetresPerDegree));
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

Cutter::Cutter(const CuttingChoice& choice, companion::Progress& progress)
    : choice_(choice), progress_(progress) {
  if (!choice_.Cells.Everywhere)
    region_rectangles_ = FewRectangles(RegionRectangles(choice_.Cells));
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
    later_.clear();
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  // The pieces go before the threads' GEOS contexts.
  rows_.clear();
}

void Cutter::Work(Worker& worker) {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    work_.wait(hold, [&] { return closing_ || !tasks_.empty() || !later_.empty(); });
    if (closing_) return;
    // The polygons and strips first: the next row waits for them, while cells can wait.
    std::deque<std::function<void(Worker&)>>& from = tasks_.empty() ? later_ : tasks_;
    std::function<void(Worker&)> task = std::move(from.front());
    from.pop_front();
    if (watching_) ended_.notify_all();  // room for another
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
    if (watching_) ended_.notify_all();
  }
}

void Cutter::Run(std::function<void(Worker&)> task, bool can_wait) {
  std::unique_lock<std::mutex> hold(lock_);
  if (can_wait) {
    later_.push_back(std::move(task));
    ++unfinished_;
    work_.notify_one();
    return;
  }
  if (tasks_.size() >= kWaitingPerThread * workers_.size()) {
    watching_ = true;
    ended_.wait(hold, [&] { return tasks_.size() < kWaitingPerThread * workers_.size(); });
    watching_ = false;
  }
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
      if (!failure_ && !done()) {
        watching_ = true;
        ended_.wait_for(hold, std::chrono::milliseconds(200), [&] { return failure_ || done(); });
        watching_ = false;
      }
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

std::string Cutter::Reading() const {
  std::lock_guard<std::mutex> hold(lock_);
  return companion::Counted(features_, "feature", "features") + " read";
}

LayerPolygons Cutter::PolygonsOf(std::size_t layer) const {
  std::lock_guard<std::mutex> hold(lock_);
  LayerPolygons polygons;
  if (auto found = layers_.find(layer); found != layers_.end()) polygons = found->second;
  if (auto taken = layers_taken_.find(layer); taken != layers_taken_.end())
    polygons.Taken += taken->second;
  return polygons;
}

void Cutter::Take(const OpenLayer& layer, FeaturePolygons feature) {
  ++features_pending_;
  layers_taken_[layer.Number] += feature.Polygons.size();
  for (std::size_t i = 0; i < feature.Polygons.size(); ++i) {
    InputOrder order = feature.Order;
    order.Polygon = static_cast<std::uint32_t>(i);
    std::unique_ptr<OGRPolygon>& polygon = feature.Polygons[i];
    batch_points_ += static_cast<std::size_t>(
        polygon->getExteriorRing() ? polygon->getExteriorRing()->getNumPoints() : 0);
    batch_.push_back(Waiting{&layer, std::move(polygon), feature.Facts, order});
    if (batch_.size() >= kBatchPolygons || batch_points_ >= kBatchPoints) HandOver();
  }
  if (progress_.Terminal() && features_pending_ % 256 == 0) ShowReading();
}

void Cutter::ShowReading() {
  if (progress_.Terminal())
    progress_.Show(Reading() + ", " + companion::ClockText(progress_.Elapsed()) + " elapsed");
}

void Cutter::HandOver() {
  {
    std::vector<std::shared_ptr<std::vector<Waiting>>> spent;
    {
      std::lock_guard<std::mutex> hold(lock_);
      spent.swap(spent_);
    }
  }
  if (batch_.empty()) return;
  // A std::function must be copyable: the task shares what it owns.
  auto batch = std::make_shared<std::vector<Waiting>>(std::move(batch_));
  batch_.clear();
  batch_points_ = 0;
  const int round = reading_round_;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++preparing_[round];
    features_ += std::exchange(features_pending_, 0);
  }
  Run([this, batch, round](Worker& worker) {
    Prepared done;
    for (Waiting& polygon : *batch)
      Prepare(worker, *polygon.Layer, *polygon.Polygon, polygon.Facts, polygon.Order, done);
    std::lock_guard<std::mutex> hold(lock_);
    // The polygons as read go back to the reading's thread, which made them: freeing memory on
    // the thread that took it from the system keeps the threads from waiting for each other.
    spent_.push_back(batch);
    AddIn(done, round);
    if (--preparing_[round] == 0) preparing_.erase(round);
  });
  Rethrow();
}

void Cutter::AddIn(Prepared& done, int round) {
  // The rows cut already have had their pieces, and the rows before the one read had theirs
  // from an earlier reading: what a row gives again is no new piece.
  for (auto& [row, piece] : done.Rows)
    if (row >= first_row_ && row >= round) rows_[row].push_back(std::move(piece));
  for (auto& [layer, counts] : done.Layers) {
    layers_[layer].Unprojected += counts.Unprojected;
    layers_[layer].OffTheGlobe += counts.OffTheGlobe;
  }
  for (auto& [order, complaint] : done.Complaints)
    complaints_.push_back(Complaint{round, order, std::move(complaint)});
  tally_.SmallPolygons += done.Tally.SmallPolygons;
  tally_.SmallHoles += done.Tally.SmallHoles;
  tally_.PointsBefore += done.Tally.PointsBefore;
  tally_.PointsAfter += done.Tally.PointsAfter;
  tally_.NotSimplified += done.Tally.NotSimplified;
  tally_.Split += done.Tally.Split;
  tally_.WithoutArea += done.Tally.WithoutArea;
  tally_.NotCut += done.Tally.NotCut;
  tally_.MadeValid += done.Tally.MadeValid;
}

void Cutter::ReadOnThreads(const OpenLayer& layer,
                           std::function<void(const std::function<void(FeaturePolygons)>&)> read) {
  const int round = reading_round_;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++preparing_[round];
  }
  Run([this, &layer, read = std::move(read), round](Worker& worker) {
    Prepared done;
    std::uint64_t features = 0;
    std::size_t polygons = 0;
    read([&](FeaturePolygons feature) {
      ++features;
      polygons += feature.Polygons.size();
      for (std::size_t i = 0; i < feature.Polygons.size(); ++i) {
        InputOrder order = feature.Order;
        order.Polygon = static_cast<std::uint32_t>(i);
        Prepare(worker, layer, *feature.Polygons[i], feature.Facts, order, done);
        feature.Polygons[i].reset();
      }
    });
    std::lock_guard<std::mutex> hold(lock_);
    features_ += features;
    layers_[layer.Number].Taken += polygons;
    AddIn(done, round);
    if (--preparing_[round] == 0) preparing_.erase(round);
  });
  Rethrow();
}

void Cutter::StartRound(int row) {
  HandOver();
  reading_round_ = row;
}

std::vector<std::string> Cutter::Settle(int round) {
  HandOver();
  WaitUntil([&] { return preparing_.empty() || preparing_.begin()->first > round; },
            [this] { ShowReading(); });
  std::lock_guard<std::mutex> hold(lock_);
  auto later = std::stable_partition(complaints_.begin(), complaints_.end(),
                                     [&](const Complaint& c) { return c.Round <= round; });
  std::vector<Complaint> now(std::make_move_iterator(complaints_.begin()),
                             std::make_move_iterator(later));
  complaints_.erase(complaints_.begin(), later);
  std::sort(now.begin(), now.end(),
            [](const Complaint& a, const Complaint& b) { return a.Order < b.Order; });
  std::vector<std::string> lines;
  for (Complaint& complaint : now) lines.push_back(std::move(complaint.Line));
  return lines;
}

void Cutter::Prepare(Worker& worker, const OpenLayer& layer, OGRPolygon& polygon,
                     std::shared_ptr<const FeatureFacts> facts, InputOrder order, Prepared& done) {
  PolygonTally& tally = done.Tally;
  if (layer.ToLonLat) {
    std::unique_ptr<OGRCoordinateTransformation>& own = worker.ToLonLat[layer.Number];
    if (!own) own.reset(layer.ToLonLat->Clone());
    if (!own || polygon.transform(own.get()) != OGRERR_NONE) {
      ++done.Layers[layer.Number].Unprojected;
      return;
    }
  }
  Rings rings = RingsOf(polygon);
  if (std::optional<std::string> off = OffTheGlobe(rings)) {
    ++done.Layers[layer.Number].OffTheGlobe;
    done.Complaints.emplace_back(order, facts->Where() + ": " + *off + "; its polygon is left out");
    return;
  }
  if (rings.front().empty() || OnOneLine(rings.front())) {
    ++tally.WithoutArea;
    return;
  }
  rings.erase(std::remove_if(rings.begin() + 1, rings.end(), OnOneLine), rings.end());
  RunOnAcrossTheAntimeridian(rings);
  if (choice_.SmallestArea > 0) {
    if (RingArea(rings.front()) < choice_.SmallestArea) {
      ++tally.SmallPolygons;
      return;
    }
    tally.SmallHoles += LeaveOutSmallHoles(rings, choice_.SmallestArea);
  }
  const GridBounds envelope = EnvelopeOfRing(rings.front());
  // The windows of the globe that the polygon reaches: its own, and beyond the antimeridian
  // where it runs on across it.
  int windows[3], window_count = 0;
  for (int k = -1; k <= 1; ++k)
    if (envelope.East > -180 + 360.0 * k && envelope.West < 180 + 360.0 * k)
      windows[window_count++] = k;
  if (!region_rectangles_.empty()) {
    bool near = false;
    for (int w = 0; w < window_count; ++w) {
      const int k = windows[w];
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
    if (simple.empty()) {
      ++tally.NotSimplified;
    } else {
      tally.PointsBefore += Points(rings);
      for (const Rings& part : simple) tally.PointsAfter += Points(part);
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
    ++tally.Split;
    for (int w = 0; w < window_count; ++w) {
      const int k = windows[w];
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
    for (auto& [row, piece] : rows)
      done.Rows.emplace_back(row, PolygonPiece{part, facts, std::move(piece)});
    tally.MadeValid += cut.MadeValid;
    if (cut.Failed > 0) {
      tally.NotCut += cut.Failed;
      done.Complaints.emplace_back(
          order, facts->Where() + ": " + companion::Counted(cut.Failed, "piece", "pieces") +
                     " across rows of cells cannot be cut and " + (cut.Failed == 1 ? "is" : "are") +
                     " left out: " + geos.TakeMessage());
    }
  }
}

void Cutter::CutCells(const std::set<int>& rows, const std::function<void(int, bool)>& read,
                      const std::function<CellEnd(CellPieces&)>& finish,
                      const std::function<void(CellEnd&)>& tell,
                      const std::function<void(const std::string&)>& complain) {
  const Region& region = choice_.Cells;
  // With a region its cells are the work to come; without, it is known row by row.
  companion::Counts counts;
  counts.Total = region.Everywhere ? 0 : region.Count;
  std::size_t rows_done = 0;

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
    if (!progress_.Terminal()) return;
    if (!region.Everywhere)
      progress_.Show(Reading() +
                     "; cells: " + companion::ProgressLine(counts, progress_.Elapsed()));
    else
      progress_.Show(Reading() + "; rows of cells: " + std::to_string(rows_done) +
                     " cut; cells: " + std::to_string(counts.Done) + " written, " +
                     std::to_string(counts.Running) + " running, " + std::to_string(counts.Failed) +
                     " failed; " + companion::ClockText(progress_.Elapsed()) + " elapsed");
  };
  // The next row to cut after `after`: of `rows`, or one that pieces handed over reach.
  auto next_row = [&](int after) {
    int next = kRows;
    auto given = rows.upper_bound(after);
    if (given != rows.end()) next = *given;
    std::lock_guard<std::mutex> hold(lock_);
    auto reached = rows_.upper_bound(after);
    if (reached != rows_.end()) next = std::min(next, reached->first);
    return next;
  };

  std::vector<std::shared_ptr<Slot>> row_before;  // the cells of the row before
  // Each row is read while the cells of the one before it are cut.
  int row = next_row(-1);
  if (row < kRows) {
    StartRound(row);
    read(row, true);
    read(row, false);
    HandOver();
  }
  while (row < kRows) {
    for (const std::string& line : Settle(row)) complain(line);
    {
      std::lock_guard<std::mutex> hold(lock_);
      first_row_ = row;
    }
    const int next = next_row(row);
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
    // The strips go to the threads together, as the polygons did: up to so many, or so many
    // points.
    GeosThread& geos = main_geos_;
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0, points = 0; i < split->Strips.size(); ++i) {
      if (runs.empty() || runs.back().second - runs.back().first >= kBatchPolygons ||
          points >= kBatchPoints) {
        runs.emplace_back(i, i);
        points = 0;
      }
      ++runs.back().second;
      const Cut& strip = split->Strips[i].Piece;
      if (!strip.Full) points += PointCount(geos, strip.Geometry.get());
    }
    split->Left = runs.size();
    for (auto [from, to] : runs) {
      Run([this, split, from, to, row](Worker& worker) {
        for (std::size_t i = from; i < to; ++i)
          split->Cells[i] = CutIntoCells(worker.Geos, std::move(split->Strips[i].Piece), row,
                                         choice_.Cells, split->Failed[i]);
        std::lock_guard<std::mutex> hold(lock_);
        --split->Left;
      });
    }
    // The next row is read while this one is cut: by the threads at once, after this row's
    // strips, while they cut its cells; on this thread once the cells are handed over.
    if (next < kRows) {
      StartRound(next);
      read(next, true);
    }
    WaitUntil([&] { return split->Left == 0; }, tell_ready);

    // The cells of the row: those of the region, or those the pieces reach. Each cell's task
    // takes its pieces from the strips' and frees what is left when it is the last: memory goes
    // back on the threads that took it, never on this one, which reads the next row meanwhile.
    std::set<int> columns;
    std::vector<std::string> not_cut;
    for (std::size_t i = 0; i < split->Strips.size(); ++i) {
      for (const auto& [column, piece] : split->Cells[i]) columns.insert(column);
      {
        std::lock_guard<std::mutex> hold(lock_);
        tally_.MadeValid += split->Failed[i].MadeValid;
        tally_.NotCut += split->Failed[i].Failed;
      }
      if (split->Failed[i].Failed > 0)
        not_cut.push_back(split->Strips[i].From->Where() + ": " +
                          companion::Counted(split->Failed[i].Failed, "piece", "pieces") +
                          " across the cells of row " + std::to_string(row) +
                          " cannot be cut and " + (split->Failed[i].Failed == 1 ? "is" : "are") +
                          " left out");
    }
    if (!region.Everywhere)
      for (int column : RegionColumns(region, row, 0, kColumns - 1)) columns.insert(column);

    std::vector<std::shared_ptr<Slot>> this_row;
    bool first = true;
    for (int column : columns) {
      auto slot = std::make_shared<Slot>();
      {
        std::lock_guard<std::mutex> hold(lock_);
        waiting.push_back(slot);
      }
      this_row.push_back(slot);
      std::vector<std::string> complaints = first ? not_cut : std::vector<std::string>{};
      first = false;
      Run(
          [this, slot, split, column, row, &finish, &running, complaints](Worker& worker) mutable {
            {
              std::lock_guard<std::mutex> hold(lock_);
              ++running;
            }
            // This cell's pieces, in the strips' order; each task moves only its own out.
            std::vector<PolygonPiece> pieces;
            for (std::size_t i = 0; i < split->Strips.size(); ++i)
              for (auto& [at, piece] : split->Cells[i])
                if (at == column)
                  pieces.push_back(PolygonPiece{split->Strips[i].Order, split->Strips[i].From,
                                                std::move(piece)});
            split.reset();
            CellPieces cell;
            cell.Cell = CellId{static_cast<float>(column), static_cast<float>(row)};
            CutIntoAreas(worker.Geos, std::move(pieces), cell);
            CellEnd end = finish(cell);
            end.Complaints.insert(end.Complaints.begin(), complaints.begin(), complaints.end());
            std::lock_guard<std::mutex> hold(lock_);
            --running;
            slot->End = std::move(end);
            slot->Ready = true;
          },
          true);
      Rethrow();
    }
    split.reset();
    if (next < kRows) {
      read(next, false);
      HandOver();
    }
    // At most two rows at once: the pieces of the row before are gone before the next.
    WaitUntil(
        [&] {
          return std::all_of(row_before.begin(), row_before.end(),
                             [](const std::shared_ptr<Slot>& s) { return s->Ready; });
        },
        tell_ready);
    row_before = std::move(this_row);
    ++rows_done;
    row = next;
  }
  WaitUntil([&] { return unfinished_ == 0; }, tell_ready);
  tell_ready();
}

}  // namespace import
