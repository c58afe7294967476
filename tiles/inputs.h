#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tiles/gdal_support.h"
#include "tiles/height_units.h"

namespace tiles {

/// An extent in degrees of longitude and latitude.
struct LonLatBox {
  double West = 0, South = 0, East = 0, North = 0;
};

/// An input that a thread cannot open again as it was opened before: why, for the tile's line.
struct InputLost {
  std::string Why;
};

/// One elevation raster of the inputs, open. A copy opens its raster again when it is first
/// read (Handle), for the thread that works on it.
struct Input {
  std::string Name;   ///< for messages: the path as given, and the member of an archive
  std::string Label;  ///< its file name, and the member of an archive, for the tile's line
  NamedDataset Data;
  int Width = 0, Height = 0;
  std::array<double, 6> Transform{};  ///< GDAL's geotransform: pixel corners
  double NoData = -32768;             ///< the value of a void: the declared no-data, or -32768
  /// A sample's height in metres is Scale * sample + Offset: the band's scale and offset, and
  /// the metres in its unit of height.
  double Scale = 1, Offset = 0;
  bool LonLat = false;  ///< north-up longitude and latitude on WGS 84
  /// Input samples per tile sample along x and y when its pixel centres hold every point of
  /// the tiles' lattice (3" .hgt: 1, 1" .hgt: 3), else 0.
  int StepX = 0, StepY = 0;
  GDALDataType Type = GDT_Unknown;  ///< the type of its samples
  bool InRows = false;              ///< whether GDAL reads it in blocks of one row (a .hgt)
  /// For a .hgt, the GDAL name of its bytes, which are its 16-bit samples as they lie:
  /// big-endian, in rows from the north; they are read in one piece by GDAL's file layer,
  /// rather than a row at a time through GDAL's cache of blocks, whose one lock all threads
  /// take for every row. "" for any other input.
  std::string RawRows;
  LonLatBox Reach;      ///< the extent of its pixels
  std::string GridKey;  ///< the same for inputs that a mosaic joins without resampling

  /// Whether its pixel centres hold the tiles' lattice.
  bool OnLattice() const { return StepX > 0 && StepY > 0; }
  /// Whether its samples are heights in metres as they are.
  bool InMetres() const { return Scale == 1 && Offset == 0; }
  /// Its dataset, opened again when closed; throws InputLost when that fails.
  GDALDatasetH Handle() const;
};

/// The inputs opened, and what was wrong with those that could not be.
struct InputSet {
  std::vector<Input> Inputs;
  std::vector<std::string> Problems;
  std::vector<std::string> Notes;     ///< inputs whose samples are not metres as they are
  std::vector<std::string> Warnings;  ///< inputs that may be no elevation at all
  int Skipped = 0;                    ///< files of the folders that are no elevation rasters
};

/// Opens every named input: files of any raster format GDAL reads, zip and gzip archives of
/// them, and folders, which stand for the rasters in them. Their heights are in `units` when
/// given, else in the unit their band or coordinate system names, else in metres. Ends the
/// program (a Problem) when PROJ cannot set up the tiles' coordinate system.
InputSet OpenInputs(const std::vector<std::string>& names, std::optional<HeightUnit> units);

/// The text that says, for a file named like a .hgt that GDAL cannot open, what is wrong with
/// its size; "" when the size is one of a .hgt.
std::string HgtSizeProblem(unsigned long long bytes);

}  // namespace tiles
