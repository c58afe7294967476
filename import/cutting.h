#pragma once

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "companion/progress.h"
#include "import/area_pieces.h"
#include "import/layer_reading.h"
#include "import/region.h"

namespace import {

/// How the polygons are prepared and cut.
struct CuttingChoice {
  Region Cells;             ///< the cells to import
  int Jobs = 1;             ///< the threads that cut
  double SmallestArea = 0;  ///< polygons and holes smaller than this (square metres) left out
  double Tolerance = 0;     ///< the simplification's tolerance in metres; 0: none
};

/// What became of the input polygons before they were cut into cells, over all layers.
struct PolygonTally {
  std::size_t SmallPolygons = 0;  ///< left out for --min-area
  std::size_t SmallHoles = 0;     ///< holes left out for --min-area
  std::size_t PointsBefore = 0;   ///< points of the polygons simplified, before
  std::size_t PointsAfter = 0;    ///< and after
  std::size_t NotSimplified = 0;  ///< polygons GEOS could not simplify, taken as they were
  std::size_t Split = 0;          ///< polygons split at the antimeridian
  std::size_t WithoutArea = 0;    ///< polygons left out: a ring of fewer than four points
  std::size_t NotCut = 0;         ///< pieces across rows or cells that GEOS could not cut
  std::size_t MadeValid = 0;      ///< pieces across rows or cells made valid to be cut
};

/// What became of the polygons of one layer.
struct LayerPolygons {
  std::size_t Taken = 0, Unprojected = 0, OffTheGlobe = 0;
};

/// What the console tells of a cell when its source is written, made on the thread that cut it.
struct CellEnd {
  std::string Line;                     ///< its line on standard output
  std::vector<std::string> Complaints;  ///< lines for standard error
  bool Failed = false;                  ///< its source could not be written
  bool Written = false;
  bool Broken = false;  ///< a keyword in a comment of its source was broken
  std::size_t Pieces = 0, Points = 0, Dropped = 0, MadeValid = 0, LeftOut = 0;
};

/// Cuts the polygons of the layers into the cells of a region on threads of its own: each
/// polygon, as it is read, into its rows of cells; then row after row from north to south, each
/// row's pieces into their cells and each cell's into its areas, a cell's source written as soon
/// as it is cut. What the pieces of one cell are, and their order, does not depend on the
/// threads nor on the order the polygons come in.
class Cutter {
 public:
  Cutter(const CuttingChoice& choice, companion::Progress& progress);
  ~Cutter();
  Cutter(const Cutter&) = delete;
  Cutter& operator=(const Cutter&) = delete;

  /// Hands the polygons of `feature`, of `layer`, to the threads: each is reprojected and cut
  /// into its rows of cells, those from the row being cut on kept. Waits while the threads have
  /// more in hand than they can take.
  void Take(const OpenLayer& layer, FeaturePolygons feature);

  /// Reads on a thread of the threads, with `read`, whose features are then prepared on that
  /// thread as Take prepares them: for a layer whose handles can be read at once. What `read`
  /// reads counts with the row being read.
  void ReadOnThreads(const OpenLayer& layer,
                     std::function<void(const std::function<void(FeaturePolygons)>&)> read);

  /// From now on the row `row` is read: what is handed over belongs to it.
  void StartRound(int row);

  /// Waits until every polygon handed over (while reading the row `round` or one before it; all
  /// when not given) is cut into its rows; returns what was left out of them, a line for each,
  /// in the order of the input.
  std::vector<std::string> Settle(int round = kRows);

  /// Cuts the rows `rows` (with those that polygons handed over reach), from north to south, on
  /// the threads, into their cells: before each row `read` hands over its polygons, with true
  /// those read on the threads (ReadOnThreads), with false those read on this thread (Take);
  /// `finish` writes a cell's source (on the thread that cut it) and `tell` tells it (on this
  /// thread), cell after cell in the order of the rows, each from west to east; `complain`
  /// tells what was left out. With a region every cell of it comes, also one that no polygon
  /// reaches; without, every cell that a polygon reaches into with some area.
  void CutCells(const std::set<int>& rows, const std::function<void(int, bool)>& read,
                const std::function<CellEnd(CellPieces&)>& finish,
                const std::function<void(CellEnd&)>& tell,
                const std::function<void(const std::string&)>& complain);

  const PolygonTally& Tally() const { return tally_; }

  /// What became of the polygons of the layer numbered `layer`.
  LayerPolygons PolygonsOf(std::size_t layer) const;

 private:
  struct Worker;
  // A polygon taken, waiting to be handed over with others.
  struct Waiting {
    const OpenLayer* Layer;
    std::unique_ptr<OGRPolygon> Polygon;
    std::shared_ptr<const FeatureFacts> Facts;
    InputOrder Order;
  };
  // What a thread made of the polygons handed over together, before it is added in.
  struct Prepared {
    std::vector<std::pair<int, PolygonPiece>> Rows;
    std::map<std::size_t, LayerPolygons> Layers;
    std::vector<std::pair<InputOrder, std::string>> Complaints;
    PolygonTally Tally;
  };
  // Polygons are handed over to the threads together, up to so many, or so many points.
  static constexpr std::size_t kBatchPolygons = 64;
  static constexpr std::size_t kBatchPoints = 16384;

  void HandOver();
  void AddIn(Prepared& done, int round);  // under lock_
  // Hands `task` to the threads; one that `can_wait` (a cell) comes after all that cannot (the
  // polygons and strips, for which the next row waits). Waits while the threads have more of
  // the latter in hand than they can take.
  void Run(std::function<void(Worker&)> task, bool can_wait = false);
  void Rethrow();
  // Waits until `done` (tested under lock_) holds, calling `meanwhile` (outside it) a few times a
  // second and once at the end; a failure on a thread is thrown here.
  void WaitUntil(const std::function<bool()>& done, const std::function<void()>& meanwhile);
  void Work(Worker& worker);
  void Prepare(Worker& worker, const OpenLayer& layer, OGRPolygon& polygon,
               std::shared_ptr<const FeatureFacts> facts, InputOrder order, Prepared& done);
  std::string Reading() const;
  void ShowReading();

  CuttingChoice choice_;
  companion::Progress& progress_;
  std::vector<GridBounds> region_rectangles_;  // for a quick test of what lies outside

  mutable std::mutex lock_;
  std::condition_variable work_, ended_;
  std::deque<std::function<void(Worker&)>> tasks_, later_;
  std::size_t unfinished_ = 0;            // tasks handed over and not ended
  std::map<int, std::size_t> preparing_;  // of them, those of polygons, by the row read
  std::exception_ptr failure_;            // what ended a task that should not have ended so
  bool closing_ = false;
  bool watching_ = false;  // whether this thread waits for tasks to end
  GeosThread main_geos_;   // this thread's, for what it asks of the pieces
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;

  // Under lock_:
  std::map<int, std::vector<PolygonPiece>> rows_;  // the pieces of each row of cells to come
  int first_row_ = 0;                              // the row being cut: those before are done
  std::map<std::size_t, LayerPolygons> layers_;
  struct Complaint {
    int Round;
    InputOrder Order;
    std::string Line;
  };
  std::vector<Complaint> complaints_;
  std::vector<std::shared_ptr<std::vector<Waiting>>> spent_;  // polygons read, to be freed
  PolygonTally tally_;
  std::uint64_t features_ = 0;  // features taken, as the progress line tells them

  // On the reading's thread: the row being read (-1 before the rows: all are to come), the
  // polygons not yet handed over, and what was taken.
  int reading_round_ = -1;
  std::vector<Waiting> batch_;
  std::size_t batch_points_ = 0;
  std::uint64_t features_pending_ = 0;               // taken and not yet counted in features_
  std::map<std::size_t, std::size_t> layers_taken_;  // polygons, by layer
};

}  // namespace import
