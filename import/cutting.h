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
  Region Cells;              ///< the cells to import
  int Jobs = 1;              ///< the threads that cut
  double SmallestArea = 0;   ///< polygons and holes smaller than this (square metres) left out
  double Tolerance = 0;      ///< the simplification's tolerance in metres; 0: none
};

/// What became of the input polygons before they were cut into cells, over all layers.
struct PolygonTally {
  std::size_t SmallPolygons = 0;   ///< left out for --min-area
  std::size_t SmallHoles = 0;      ///< holes left out for --min-area
  std::size_t PointsBefore = 0;    ///< points of the polygons simplified, before
  std::size_t PointsAfter = 0;     ///< and after
  std::size_t NotSimplified = 0;   ///< polygons GEOS could not simplify, taken as they were
  std::size_t Split = 0;           ///< polygons split at the antimeridian
  std::size_t WithoutArea = 0;     ///< polygons left out: a ring of fewer than four points
  std::size_t NotCut = 0;          ///< pieces across rows or cells that GEOS could not cut
  std::size_t MadeValid = 0;       ///< pieces across rows or cells made valid to be cut
};

/// What the console tells of a cell when its source is written, made on the thread that cut it.
struct CellEnd {
  std::string Line;                     ///< its line on standard output
  std::vector<std::string> Complaints;  ///< lines for standard error
  bool Failed = false;                  ///< its source could not be written
  bool Written = false;
  std::size_t Pieces = 0, Points = 0, Dropped = 0, MadeValid = 0, LeftOut = 0;
};

/// Cuts the polygons of the layers into the cells of a region on threads of its own: each
/// polygon, as it is read, into its rows of cells; then row after row from north to south, each
/// row's pieces into their cells and each cell's into its areas, a cell's source written as soon
/// as it is cut. What the pieces of one cell are, and their order, does not depend on the
/// threads.
class Cutter {
 public:
  Cutter(const CuttingChoice& choice, companion::Progress& progress);
  ~Cutter();
  Cutter(const Cutter&) = delete;
  Cutter& operator=(const Cutter&) = delete;

  /// The steps of the reading (ReadFeatures) that hand the features over to the threads; at the
  /// end of each layer its counts of polygons are set and `complaints` get what was left out.
  ReadingSteps Steps(std::vector<std::string>& complaints);

  /// Cuts the rows, on the threads, into the cells: `finish` writes a cell's source (on the
  /// thread that cut it) and `tell` tells it (on this thread), cell after cell in the order of the
  /// rows, each from west to east. With a region every cell of it comes, also one that no
  /// polygon reaches; without, every cell that a polygon reaches into with some area.
  void CutCells(const std::function<CellEnd(CellPieces&)>& finish,
                const std::function<void(CellEnd&)>& tell);

  const PolygonTally& Tally() const { return tally_; }

  /// The features read so far.
  std::uint64_t FeaturesRead() const { return features_read_; }

 private:
  struct Worker;
  struct LayerState;

  void Run(std::function<void(Worker&)> task);
  void Rethrow();
  // Waits until `done` (tested under lock_) holds, calling `meanwhile` (outside it) a few times a
  // second and once at the end; a failure on a thread is thrown here.
  void WaitUntil(const std::function<bool()>& done, const std::function<void()>& meanwhile);
  void Work(Worker& worker);
  void Prepare(Worker& worker, std::unique_ptr<OGRPolygon> polygon,
               std::shared_ptr<const FeatureFacts> facts, InputOrder order);
  void ShowReading();

  CuttingChoice choice_;
  companion::Progress& progress_;
  std::vector<GridBounds> region_rectangles_;  // for a quick test of what lies outside

  std::mutex lock_;
  std::condition_variable work_, ended_;
  std::deque<std::function<void(Worker&)>> tasks_;
  std::size_t unfinished_ = 0;  // tasks handed over and not ended
  std::exception_ptr failure_;  // what ended a task that should not have ended so
  bool closing_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;

  // Under lock_:
  std::map<int, std::vector<PolygonPiece>> rows_;  // the pieces of each row of cells
  std::unique_ptr<LayerState> layer_;              // of the layer being read
  PolygonTally tally_;
  std::size_t layer_serial_ = 0;
  std::uint64_t features_read_ = 0;
};

}  // namespace import
