/*
 * Cuts layers of polygons into one source file per grid cell and reports the outcome on the
 * console. RunImportProgram reads the options, settles the region, opens the layers, feeds their
 * features to a Cutter and hands it callbacks that read a row, write a cell and tell its result.
 * The callbacks capture the region, the origin text and the list of layers by reference, so these
 * must be complete before the cutting starts. The exit status they share starts as success and can
 * only turn to failure, so the work goes on past a bad layer or cell.
 */
#include "import/program.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>

#include "base/failures.h"
#include "companion/checked_reading.h"
#include "companion/counted.h"
#include "companion/exit_status.h"
#include "companion/failure_texts.h"
#include "companion/file_names.h"
#include "companion/file_patterns.h"
#include "companion/gdal_start.h"
#include "companion/host_names.h"
#include "companion/placed_file.h"
#include "companion/problem.h"
#include "companion/processors.h"
#include "companion/progress.h"
#include "companion/unfinished_files.h"
#include "import/cutting.h"
#include "import/layer_reading.h"
#include "import/options.h"
#include "import/region.h"
#include "import/source_text.h"
#include "terrain/cell_locator.h"
#include "terrain/cell_place.h"

namespace import {

namespace {

namespace fs = std::filesystem;

// The most handles a layer is read through at once, each a connection to its file of its own:
// one for every second thread, up to three; more cost more in the reading of the file's pages
// than they gain (100,000 lakes over 64 cells on 8 threads: 0.50 s with three, 0.59 s with
// eight).
constexpr std::size_t kMostShares = 3;

// Features and polygons are told even when they are 0; the other counts add a clause only above 0.
// Polygons, Unprojected and OffTheGlobe must have been filled in from the cutter first, as
// RunImportProgram does after the cutting. With 3 features of which 2 lie off the globe the line
// begins "3 features, 1 polygon, 2 polygons off the globe left out".
std::string LayerLine(const LayerRead& read) {
  std::string line = read.File + ", layer " + read.Layer + ": " +
                     companion::Counted(read.Features, "feature", "features") + ", " +
                     companion::Counted(read.Polygons, "polygon", "polygons");
  if (read.NotPolygons > 0)
    line +=
        ", " + companion::Counted(read.NotPolygons, "feature", "features") + " without a polygon";
  if (read.WithoutKind > 0)
    line += ", " + companion::Counted(read.WithoutKind, "feature", "features") +
            " without a kind left out";
  if (read.Unprojected > 0)
    line += ", " + companion::Counted(read.Unprojected, "polygon", "polygons") +
            " that could not be reprojected left out";
  if (read.OffTheGlobe > 0)
    line += ", " + companion::Counted(read.OffTheGlobe, "polygon", "polygons") +
            " off the globe left out";
  if (read.LongitudeLatitude)
    line += " (no coordinate system: taken as WGS 84 longitude, latitude)";
  return line + "; " + read.Kinds + ", " + read.Names;
}

// Tells what was cut, not whether the file was placed: finish makes this line before it tries to
// write, and adds to it when nothing is left to write.
std::string CellLineText(const CellPieces& cell) {
  std::string line = SourceFileName(cell.Cell) + "  cell " + CellText(cell.Cell) + ": " +
                     companion::Counted(cell.Polygons, "polygon", "polygons") + ", " +
                     companion::Counted(cell.Pieces.size(), "piece", "pieces") + ", " +
                     companion::Counted(cell.Points(), "point", "points") + ", " +
                     companion::Grouped(static_cast<long long>(cell.Dropped)) + " dropped";
  if (cell.MadeValid > 0)
    line += ", " + companion::Grouped(static_cast<long long>(cell.MadeValid)) + " made valid";
  if (cell.LeftOut > 0)
    line += ", " + companion::Grouped(static_cast<long long>(cell.LeftOut)) + " left out";
  return line;
}

// Keeps the last part of the path, so the origin text in the sources does not depend on the folder
// a layer was named from: "data/lakes.geojson" gives "lakes.geojson".
std::string FileName(const std::string& path) {
  return companion::NameOf(companion::PathOf(path).filename());
}

// The cell of the source `path`, as the converter finds it; a source without a usable one
// ends the program.
CellId CellOfSource(const std::string& path) {
  // With an error_code the file tests report trouble instead of throwing, so a path that cannot be
  // looked at also ends in the message below. A folder gives "not a file".
  std::error_code error;
  const fs::path file = companion::PathOf(path);
  if (!fs::is_regular_file(file, error))
    companion::Fail("--cells-of " + path + ": " +
                    (fs::exists(file, error) ? "not a file" : "no such file"));
  LocatedCell located;
  // A Failure is told with the option and the path, so that the user sees which of several sources
  // was meant; other exceptions pass through.
  try {
    located = LocateCellOfFile(companion::HostName(path).value_or(path));
  } catch (const Failure& failure) {
    companion::Fail("--cells-of " + path + ": cannot be read as a scenery source (" +
                    std::string(companion::EnglishFailureText(failure.Number)) + ")");
  }
  // The located cell goes to text and back, which leaves it to ParseCellText whether this is a
  // cell of the grid. Found with no cell here means a cell line that names none, and the message
  // quotes it.
  std::optional<CellId> cell = located.Found ? ParseCellText(CellText(located.Cell)) : std::nullopt;
  if (!cell)
    companion::Fail(
        "--cells-of " + path + ": " +
        (located.Found ? "its cell line names no cell of the grid (" + CellText(located.Cell) + ")"
                       : std::string("it has no cell line the converter takes")));
  return *cell;
}

// The region that the options choose; wrong usage ends the program.
Region RegionOf(const Options& options) {
  // Starts as everywhere and stays so when none of the three options is given. Otherwise their
  // cells add up: the first cell added ends the everywhere, and a cell chosen by two options still
  // counts once in Count.
  Region region;
  if (!options.Box.empty()) {
    const std::vector<double>& b = options.Box;
    AddBox(region, b[0], b[1], b[2], b[3]);  // the command line has tested it
    std::string box;
    // Joins the box as typed rather than the parsed numbers, so the console shows 52.5 just as the
    // user wrote it. Each text brings its own leading blank.
    for (const std::string& text : options.BoxTexts) box += " " + text;
    region.Parts.push_back("the box" + box);
  }
  if (!options.Cells.empty()) {
    std::string named;
    for (const CellId& cell : options.Cells) {
      AddCell(region, static_cast<int>(cell.XCell1), static_cast<int>(cell.YCell1));
      named += (named.empty() ? "" : ", ") + CellText(cell);
    }
    // Two cells give "cells 398/114, 397/115", five give "5 cells named", which keeps the line
    // short. This counts the entries of the option, while region.Count takes a repeated cell once.
    region.Parts.push_back(options.Cells.size() == 1 ? "cell " + named
                           : options.Cells.size() <= 4
                               ? "cells " + named
                               : companion::Counted(options.Cells.size(), "cell", "cells") +
                                     " named");
  }
  if (!options.CellsOf.empty()) {
    for (const std::string& source : options.CellsOf) {
      CellId cell = CellOfSource(source);
      AddCell(region, static_cast<int>(cell.XCell1), static_cast<int>(cell.YCell1));
    }
    region.Parts.push_back(options.CellsOf.size() == 1
                               ? "the cell of " + options.CellsOf.front()
                               : "the cells of " + std::to_string(options.CellsOf.size()) +
                                     " sources");
  }
  return region;
}

}  // namespace

int RunImportProgram(const std::vector<std::string>& args) {
  Options options;
  if (std::optional<int> status = ReadOptions(args, options, std::cout, std::cerr)) return *status;
  std::cout.flush();
  // Patterns are expanded before the lists are used, so the messages and the number of --cells-of
  // sources speak of the files found, not of the patterns.
  companion::ExpandPatternsOrFail(options.Inputs);
  companion::ExpandPatternsOrFail(options.CellsOf);
  companion::EndAtInterrupts(kProgram);

  CuttingChoice choice;
  // Settled before GDAL starts and before a layer is opened, so a --cells-of source that cannot be
  // used ends the program at once.
  choice.Cells = RegionOf(options);
  choice.Jobs = options.Jobs > 0 ? options.Jobs : companion::ProcessorCount();
  choice.SmallestArea = options.SmallestArea;
  choice.Tolerance = options.Tolerance;

  companion::StartGdal();
  if (!HaveGeos())
    companion::Fail(
        "this GDAL has no GEOS, which the clipping to areas needs (Debian's "
        "libgdal-dev has it)");
  LonLat();  // PROJ's database, before any layer is read

  // From here to progress.End() console lines go through progress, those for stderr too, as it may
  // have a line of its own standing on the terminal. Direct output to std::cout waits until after
  // End().
  companion::Progress progress(stdout, companion::IsTerminal(stdout));
  if (!choice.Cells.Everywhere) progress.Line(RegionLine(choice.Cells));

  int status = companion::kSucceeded;
  // Tells a line and makes the run fail. A message that should leave the status alone, such as the
  // one for a file named twice, calls progress.Line itself.
  auto complain = [&](const std::string& line) {
    progress.Line(std::string(kProgram) + ": " + line, stderr);
    status = companion::kFailed;
  };
  // Every layer opened first: what keeps one from being read is told before any work.
  std::vector<OpenFile> files;
  // Points to layers inside files, which must outlive the cutting. Since files grows while the
  // pointers are gathered, they stay good only as long as moving an OpenFile leaves its layers
  // where they are in memory, as moving a std::vector does.
  std::vector<OpenLayer*> layers;
  std::string origin;
  std::size_t numbered = 0;
  std::vector<std::string> read;
  for (const std::string& input : options.Inputs) {
    // A file named twice (by a pattern and by its name, say) is read once.
    auto before = std::find_if(read.begin(), read.end(), [&](const std::string& name) {
      // Compares the files, not their texts, so "./flat.geojson" is known to be "flat.geojson".
      return companion::SameFile(name, input);
    });
    if (before != read.end()) {
      progress.Line(
          std::string(kProgram) + ": " + input + ": named before as " + *before + "; read once",
          stderr);
      continue;
    }
    // Noted before the file is opened, so one that fails to open is also looked for when a later
    // input is compared.
    read.push_back(input);
    OpenFile& file = files.emplace_back(OpenLayers(input, options.Choice, numbered));
    if (!file.Error.empty()) {
      complain(file.Error);
      continue;
    }
    // Names the files that opened, in the order of the command line, even when their layers turn
    // out unreadable. The same text goes into each source, whichever file its polygons came from.
    if (!origin.empty()) origin += ", ";
    origin += FileName(input);
    for (OpenLayer& layer : file.Layers) {
      // The shares asked for are half the jobs, rounded down, up to kMostShares: 1 job asks for 0,
      // 4 ask for 2, and 6 or more ask for 3.
      ShareLayer(layer, input, options.Choice,
                 std::min<std::size_t>(static_cast<std::size_t>(choice.Jobs) / 2, kMostShares));
      if (!layer.Read.Error.empty())
        complain(layer.Read.File + ", layer " + layer.Read.Layer + ": " + layer.Read.Error);
      else
        layers.push_back(&layer);
    }
  }

  // With no layer to read there is nothing to write: the empty sources of a region would only
  // take the place of those there.
  if (layers.empty()) {
    // The progress is ended first, since Fail writes its message without going through it.
    progress.End();
    companion::Fail((options.Inputs.size() == 1
                         ? "no source written, as the layer could not be read"
                         : "no source written, as no layer could be read"));
  }
  Cutter cutter(choice, progress);
  const Region& region = choice.Cells;
  // An empty list stands for the whole globe here, so reading without a region carries no
  // rectangle to test against.
  const std::vector<GridBounds> in_region =
      region.Everywhere ? std::vector<GridBounds>{} : RegionRectangles(region);
  // The layers without a spatial index are read once, all that lies in the region; those with
  // one row of cells by row, as each is cut.
  std::set<int> rows;
  // A region brings in its rows whether or not a layer reaches them, because its empty cells get a
  // source too. Without a region only the rows that a ByRows layer reaches are put in below. The
  // set keeps them from north to south, on which read_row relies to find the rows still to come.
  if (!region.Everywhere)
    for (int row : RegionRows(region, 0, kRows - 1)) rows.insert(row);
  for (OpenLayer* layer : layers) {
    if (layer->ByRows) {
      if (region.Everywhere)
        for (int row : RowsOfLayer(*layer)) rows.insert(row);
      continue;
    }
    // A layer read whole goes through its first handle, on this thread, before the cutting starts.
    ReadFeatures(*layer, layer->Handles.front(), options.Choice, in_region, {},
                 [&](FeaturePolygons feature) { cutter.Take(*layer, std::move(feature)); });
  }
  // Comes after the layers read whole have been taken and before CutCells. A line it returns is a
  // complaint, so it makes the run fail.
  for (const std::string& line : cutter.Settle()) complain(line);
  // Reads one row of the ByRows layers. With on_threads false it reads those with a single handle
  // on the calling thread; with true it starts the shares of those with several. A layer answers
  // to just one of the two values, so calling both for a row reads nothing twice.
  auto read_row = [&](int row, bool on_threads) {
    std::vector<GridBounds> in_row, later;
    for (int column : RegionColumns(region, row, 0, kColumns - 1)) {
      GridBounds cell =
          BoundsOfCell(CornerOfCell({static_cast<float>(column), static_cast<float>(row)}));
      // Neighbouring cells become one rectangle. The borders are binary fractions, so the test for
      // equality is exact: columns 397 and 398 meet at 6.5625 and give 6.09375 to 7.03125. A gap
      // in the region starts a new rectangle.
      if (!in_row.empty() && in_row.back().East == cell.West)
        in_row.back().East = cell.East;
      else
        in_row.push_back(cell);
    }
    // The rows still to come, for which what this one gives is kept in mind.
    if (auto next = rows.upper_bound(row); next != rows.end()) {
      // One band over all longitudes, from the top of the next row to the bottom of the last, rows
      // outside the set in between included. With rows 114, 115 and 120, row 114 gets the band
      // from 49.5703125 down to 47.4609375. For the last row the list stays empty.
      GridBounds first = BoundsOfCell(CornerOfCell({0, static_cast<float>(*next)}));
      GridBounds last = BoundsOfCell(CornerOfCell({0, static_cast<float>(*rows.rbegin())}));
      later.push_back(GridBounds{-180, 180, first.North, last.South});
    }
    for (OpenLayer* layer : layers) {
      if (!layer->ByRows || on_threads != (layer->Handles.size() > 1)) continue;
      if (layer->Handles.size() == 1) {
        ReadFeatures(*layer, layer->Handles.front(), options.Choice, in_row, later,
                     [&](FeaturePolygons feature) { cutter.Take(*layer, std::move(feature)); });
        continue;
      }
      // A share of the layer's features on each of the threads, through a handle of its own.
      for (LayerHandle& handle : layer->Handles)
        cutter.ReadOnThreads(*layer, [layer, &handle, &options, in_row, later](const auto& take) {
          ReadFeatures(*layer, handle, options.Choice, in_row, later, take);
        });
    }
  };

  const fs::path folder = companion::PathOf(options.OutFolder);
  std::once_flag made;
  std::string not_made;
  std::size_t cells = 0, written = 0, not_written = 0, pieces = 0, points = 0, dropped = 0,
              made_valid = 0, left_out = 0;
  const bool everywhere = choice.Cells.Everywhere;
  // Fills the result of one cell and leaves the totals to tell. Besides the files, the one thing
  // it changes for others is the making of the folder, guarded by the once_flag, so cells can be
  // finished on several threads at once.
  auto finish = [&](CellPieces& cell) {
    CellEnd end;
    end.Line = CellLineText(cell);
    end.Pieces = cell.Pieces.size();
    end.Points = cell.Points();
    end.Dropped = cell.Dropped;
    end.MadeValid = cell.MadeValid;
    end.LeftOut = cell.LeftOut;
    end.Complaints = cell.Problems;
    // Without a region a cell with no pieces gets no file, and that is no failure. In a region it
    // goes on and is written as an empty source.
    if (everywhere && cell.Pieces.empty()) {
      end.Line += ": nothing left to write";
      return end;
    }
    // What a failed read left out of the layers could belong to any cell.
    if (std::string failed = companion::FailedReadText(); !failed.empty()) {
      end.Complaints.push_back(SourceFileName(cell.Cell) + ": not written: " + failed);
      end.Failed = true;
      return end;
    }
    // The folder is made for the first cell that is to be written, so a run with nothing to write
    // leaves none behind. not_made is set only in here, and call_once lets no other thread past
    // before it is done.
    std::call_once(made, [&] {
      std::error_code error;
      fs::create_directories(folder, error);
      if (error) not_made = options.OutFolder + ": the folder cannot be made: " + error.message();
    });
    if (!not_made.empty()) {
      end.Complaints.push_back(not_made);
      end.Failed = true;
      return end;
    }
    const fs::path path = folder / SourceFileName(cell.Cell);
    std::size_t broken = 0;
    std::string text = SourceText(cell, origin, &broken), why;
    end.Broken = broken > 0;
    // A file already there without --overwrite fails its cell, and through tell the whole run,
    // while the other cells are still written.
    switch (companion::PlaceFile(path, {text}, options.Overwrite, why)) {
      case companion::Placing::Placed:
        end.Written = true;
        break;
      case companion::Placing::Existed:
        end.Complaints.push_back(companion::NameOf(path) +
                                 ": there already (--overwrite replaces it)");
        end.Failed = true;
        break;
      case companion::Placing::Failed:
        end.Complaints.push_back(why);
        end.Failed = true;
        break;
    }
    return end;
  };
  bool folder_told = false;
  std::size_t broken_sources = 0;
  // Adds one finished cell to the totals and prints it. It changes plain counters without a lock,
  // so its calls must not overlap.
  auto tell = [&](CellEnd& end) {
    ++cells;
    pieces += end.Pieces;
    points += end.Points;
    dropped += end.Dropped;
    made_valid += end.MadeValid;
    left_out += end.LeftOut;
    progress.Line(end.Line);
    for (const std::string& complaint : end.Complaints) {
      // Each cell that the missing folder stopped carries the same message, but it is printed for
      // the first of them alone.
      if (complaint == not_made) {
        if (folder_told) continue;
        folder_told = true;
      }
      progress.Line(std::string(kProgram) + ": " + complaint, stderr);
    }
    if (end.Written) ++written;
    if (end.Broken) ++broken_sources;
    if (end.Failed) ++not_written;
    // Pieces left out fail the run even where the source itself was written.
    if (end.Failed || end.LeftOut > 0) status = companion::kFailed;
  };
  cutter.CutCells(rows, read_row, finish, tell, complain);

  // What was read of each layer.
  std::size_t polygons = 0;
  // Has to wait for CutCells, during which the ByRows layers are read. An error found here arose
  // while reading, since layers that failed to open never came into the list; it takes the place
  // of the layer's line of counts.
  for (OpenLayer* layer : layers) {
    AddUpReading(*layer);
    LayerRead& read = layer->Read;
    LayerPolygons of = cutter.PolygonsOf(layer->Number);
    read.Unprojected = of.Unprojected;
    read.OffTheGlobe = of.OffTheGlobe;
    // Three polygons taken, two of them off the globe, leave 1. This is the number told for the
    // layer and added to the total.
    read.Polygons = of.Taken - of.Unprojected - of.OffTheGlobe;
    polygons += read.Polygons;
    if (!read.Error.empty())
      complain(read.File + ", layer " + read.Layer + ": " + read.Error);
    else
      progress.Line(LayerLine(read));
  }
  // A read that failed left out what it did not give, whatever was written.
  for (const std::string& name : companion::FailedReads())
    complain(companion::FailedReadText(name));
  progress.End();

  const PolygonTally& tally = cutter.Tally();
  if (options.SmallestArea > 0)
    std::cout << "--min-area: " << companion::Counted(tally.SmallPolygons, "polygon", "polygons")
              << " and " << companion::Counted(tally.SmallHoles, "hole", "holes")
              << " smaller than " << options.SmallestArea << " square metres left out\n";
  if (options.Tolerance > 0)
    std::cout << "--simplify: " << companion::Counted(tally.PointsBefore, "point", "points")
              << " simplified to " << companion::Grouped(static_cast<long long>(tally.PointsAfter))
              << "\n";
  if (broken_sources > 0)
    std::cout << "in " << companion::Counted(broken_sources, "source", "sources")
              << " a keyword of the converter in a name or a file name was broken with a blank "
                 "(lw m)\n";
  if (tally.Split > 0)
    std::cout << companion::Counted(tally.Split, "polygon", "polygons")
              << " split at the antimeridian\n";
  if (tally.NotSimplified > 0 || tally.NotCut > 0 || tally.WithoutArea > 0) {
    if (tally.NotSimplified > 0)
      std::cout << companion::Counted(tally.NotSimplified, "polygon", "polygons")
                << " could not be simplified and stayed as they were\n";
    if (tally.WithoutArea > 0)
      std::cout << companion::Counted(tally.WithoutArea, "polygon", "polygons")
                << " without area left out\n";
    // Here NotCut changes the status and prints no line.
    if (tally.NotCut > 0) status = companion::kFailed;
  }
  std::cout << companion::Counted(written, "source", "sources") << " written";
  if (not_written > 0)
    std::cout << ", " << companion::Grouped(static_cast<long long>(not_written)) << " not";
  // polygons counts a polygon once, though the line of each cell it reaches counts it too: two
  // lakes across a border give "2 polygons" for both cells and "2 polygons in 2 cells" here.
  // Pieces and points are sums over the cells.
  std::cout << " (" << companion::Counted(polygons, "polygon", "polygons") << " in "
            << companion::Counted(cells, "cell", "cells") << ": "
            << companion::Counted(pieces, "piece", "pieces") << ", "
            << companion::Counted(points, "point", "points") << ", "
            << companion::Grouped(static_cast<long long>(dropped)) << " dropped";
  if (made_valid > 0)
    std::cout << ", " << companion::Grouped(static_cast<long long>(made_valid)) << " made valid";
  if (left_out > 0)
    std::cout << ", " << companion::Grouped(static_cast<long long>(left_out)) << " left out";
  std::cout << ")\n";
  std::cout.flush();
  return status;
}

}  // namespace import
