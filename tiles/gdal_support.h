#pragma once

#include <gdal.h>
#include <ogr_spatialref.h>

#include <cstdint>
#include <memory>
#include <string>

#include "companion/gdal_start.h"

namespace tiles {

/// Closes a GDAL dataset.
struct DatasetCloser {
  void operator()(void* dataset) const {
    if (dataset) GDALClose(dataset);
  }
};

/// An open GDAL dataset, closed when it goes.
using Dataset = std::unique_ptr<void, DatasetCloser>;

/// A dataset known by the name GDAL opened it by, which a copy opens again for itself: GDAL's
/// datasets serve one thread at a time, so each thread that makes tiles works on copies of its
/// own, which it opens when it first reads them and may close again to spare files.
class NamedDataset {
 public:
  NamedDataset() = default;
  /// The dataset `open`, opened by `name` with the driver `driver` (its short name).
  NamedDataset(Dataset open, std::string name, std::string driver);
  /// A copy is closed until its thread asks for it.
  NamedDataset(const NamedDataset& other) : name_(other.name_), driver_(other.driver_) {}
  NamedDataset& operator=(const NamedDataset& other);
  NamedDataset(NamedDataset&&) = default;
  NamedDataset& operator=(NamedDataset&&) = default;

  /// The dataset, opened again by its name and driver when it is closed; null when that fails,
  /// with GDAL's message in GdalMessage.
  GDALDatasetH Get() const;
  /// Whether it is open.
  bool IsOpen() const { return open_ != nullptr; }
  /// Closes it; Get opens it again.
  void Close() const { open_.reset(); }
  /// When Get last gave it, in the order of the calls of Get on this thread.
  std::uint64_t LastUse() const { return last_use_; }

 private:
  std::string name_;
  std::string driver_;
  mutable Dataset open_;
  mutable std::uint64_t last_use_ = 0;
};

// GDAL is started, and its messages read, as every program on it does.
using companion::ClearGdalMessage;
using companion::GdalMessage;
using companion::ProjProblem;

/// Geographic WGS 84 with longitude first, the order of a geotransform's x and y: the
/// authority's latitude-first order would make a warp give an empty tile. Ends the program (a
/// Problem) when PROJ cannot set it up, saying what is missing: no tile can be placed then.
const OGRSpatialReference& LonLatWgs84();

/// LonLatWgs84 as WKT, as the transformers take it.
const std::string& LonLatWgs84Wkt();

}  // namespace tiles
