#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/lwm_file.h"
#include "companion/polygon_facts.h"

namespace lwm_export {

/// The formats written: a GeoPackage (.gpkg) holds both layers, GeoJSON (.geojson, .json) one
/// layer a file.
enum class GisFormat { GeoPackage, GeoJson };

/// The format of the output named `name` by its extension, in any letter case; nothing for
/// another extension.
std::optional<GisFormat> FormatOfName(std::string_view name);

/// Where the points go beside the GeoJSON output `name`: "lakes.geojson" gives
/// "lakes-points.geojson".
std::string PointsFileOf(std::string_view name);

/// One file to export: as the converter reads it, its form, the facts of its polygon headers
/// (one for each polygon), and its name as given.
struct ExportedFile {
  std::string Name;
  companion::LwmFile File;
  companion::LwmForm Form = companion::LwmForm::Source;
  std::vector<companion::HeaderFacts> Headers;
};

/// Reads the file `name` for the export; false, with why in `error`, when it cannot be read.
bool ReadExportedFile(const std::string& name, ExportedFile& exported, std::string& error);

/// Writes the polygons of `files` (and with `points` their points) as layers "polygons" and
/// "points" in longitude and latitude of WGS 84 to `out` in `format`: a GeoJSON output gets
/// its points in PointsFileOf(out). Each file is written under a name of its own beside its
/// own, read back to see that it holds every feature, synced and renamed to its name, replacing
/// a file there only when `replace` is set. Returns "" or why it could not be written ("cannot
/// write lakes.gpkg: ..."); nothing is left behind then, and a file that was there stays as it
/// was.
std::string WriteGisLayers(const std::string& out, GisFormat format, bool points,
                           const std::vector<ExportedFile>& files, bool replace);

}  // namespace lwm_export
