#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/channels.h"
#include "host/console.h"

/// The temporary file of the lifting pass, in the current folder.
constexpr std::string_view kTempFileName = "TEMP1.TMP";

/// What the menu answer asked for.
enum class ConversionMode { ReadHeights, NoHeights, FromTemp, Quit };

/// Where the run stands, for the message of a failure that ends it.
enum class Stage {
  Menu,
  NamePrompt,
  CellLocator,
  TileNaming,
  TileOpening,
  OutputNaming,
  LiftingPass,
  HeightRange,
  OutputPass,
};

/// One place of the point table.
struct Point {
  float x = 0;
  float y = 0;
  float height = 0;
};

/// The lowest and highest height met so far.
struct Heights {
  float Lowest = 32000;
  float Highest = -32000;
};

/// A file that the run is writing and has not yet completed.
struct UnfinishedFile {
  bool Active = false;  ///< false when no file is being written, or it is complete
  std::string Name;     ///< how the console names it: TEMP1.TMP, or the output's name
  std::string Path;     ///< the file of this system, as the channel opened it
  host::FileKey Key;    ///< which file it is, so that no other is removed in its place
};

/// The values of one run, shared by all its stages. Each is set by one stage and read by the
/// ones after it; every stage is a plain function over this struct.
struct Run {
  host::Console Screen;
  Channels Files;  ///< 5 the file read, 6 the file written, 1 to 4 the elevation tiles
  Stage Where = Stage::Menu;

  ConversionMode Mode = ConversionMode::ReadHeights;
  std::string SourceName;
  std::string OutputName;

  // The file being written, TEMP1.TMP in the lifting pass and the output in the output pass,
  // from the moment it is created until it is complete on the disk: a run that ends before then
  // removes it, the very file it created (its path and key), and no other.
  UnfinishedFile Unfinished;

  // The cell and its north-west corner in degrees; offsets above the whole degree below.
  float XCell1 = 0, YCell1 = 0;
  float XGeo1 = 0, YGeo1 = 0;
  float Xoffs = 0, Yoffs = 0;

  // The elevation tiles: primary, east, south and south-east, and their folder.
  std::string DemFolder;
  std::string DEM1, DEM2, DEM3, DEM4;

  // The line being handled and the comment split off it.
  std::string CurrentLine;
  std::string Comment;

  // The polygon block being converted. Place 0 of the point table is never used; it grows when
  // a block holds more points than it has places, and is never cleared.
  std::string PolyHeader;
  float PointCount = 0;
  std::size_t PointIndex = 0;
  std::vector<Point> PointTable = std::vector<Point>(257);

  float Xarea = 0, Yarea = 0;
  Heights HeightRange;
  float ScaleFactor = 0;
};
