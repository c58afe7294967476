#include "tiles/inputs.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_alg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <variant>

#include "base/texts.h"
#include "companion/checked_reading.h"
#include "companion/file_names.h"
#include "tiles/number_texts.h"
#include "tiles/tile_layout.h"

namespace tiles {

namespace {

namespace fs = std::filesystem;

bool EndsWith(std::string_view text, std::string_view end) {
  return EndsWithNoCase(text, end);
}

// Names that promise elevation data: in a folder, such a file that cannot be read is a problem,
// where any other file is passed over.
bool LooksLikeElevation(std::string_view name) {
  for (const char* end : {".hgt", ".hgt.zip", ".hgt.gz", ".tif", ".tiff", ".vrt"})
    if (EndsWith(name, end)) return true;
  return false;
}

// The fractional part of `value` in millionths, 0 to 999999, the same for values a whole
// number apart.
long long Phase(double value) {
  long long millionths = std::llround((value - std::floor(value)) * 1e6);
  return millionths % 1000000;
}

// Input samples per tile sample when `spacing` degrees divide the tile spacing, else 0.
int StepOf(double spacing) {
  double ratio = 1.0 / (kPerDegree * spacing);
  long step = std::lround(ratio);
  if (step < 1 || std::fabs(ratio - step) > 1e-6 * step) return 0;
  return static_cast<int>(step);
}

// The extent of the pixels of `input` in degrees, from points along its outline.
bool FindReach(Input& input, const OGRSpatialReference& srs, std::string& problem) {
  const std::array<double, 6>& t = input.Transform;
  if (input.LonLat) {
    input.Reach = {t[0], t[3] + input.Height * t[5], t[0] + input.Width * t[1], t[3]};
    return true;
  }
  char** options = CSLSetNameValue(nullptr, "DST_SRS", LonLatWgs84Wkt().c_str());
  char* source_wkt = nullptr;
  const bool exported = srs.exportToWkt(&source_wkt) == OGRERR_NONE && source_wkt;
  options = CSLSetNameValue(options, "SRC_SRS", exported ? source_wkt : "");
  CPLFree(source_wkt);
  if (!exported) {
    CSLDestroy(options);
    problem = "its coordinate system cannot be written as WKT: " + ProjProblem();
    return false;
  }
  void* transformer = GDALCreateGenImgProjTransformer2(input.Handle(), nullptr, options);
  CSLDestroy(options);
  if (!transformer) {
    problem = "its coordinate system cannot be turned into longitude and latitude";
    std::string message = GdalMessage();
    if (!message.empty()) problem += " (" + message + ")";
    return false;
  }
  constexpr int kAlong = 32;
  std::vector<double> x, y, z;
  for (int i = 0; i <= kAlong; ++i) {
    double f = static_cast<double>(i) / kAlong;
    for (auto [px, py] : {std::pair{f * input.Width, 0.0},
                          {f * input.Width, 1.0 * input.Height},
                          {0.0, f * input.Height},
                          {1.0 * input.Width, f * input.Height}}) {
      x.push_back(px);
      y.push_back(py);
      z.push_back(0);
    }
  }
  std::vector<int> ok(x.size());
  GDALGenImgProjTransform(transformer, FALSE, static_cast<int>(x.size()), x.data(), y.data(),
                          z.data(), ok.data());
  GDALDestroyGenImgProjTransformer(transformer);
  bool any = false;
  LonLatBox box{180, 90, -180, -90};
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!ok[i] || !std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    any = true;
    box.West = std::min(box.West, x[i]);
    box.East = std::max(box.East, x[i]);
    box.South = std::min(box.South, y[i]);
    box.North = std::max(box.North, y[i]);
  }
  if (!any) {
    problem = "no place of it can be turned into longitude and latitude";
    return false;
  }
  input.Reach = box;
  return true;
}

struct Collector {
  InputSet& set;
  std::optional<HeightUnit> units;  // --units
  void Problem(const std::string& name, const std::string& what) {
    set.Problems.push_back(name + ": " + what);
  }
};

std::string Number(double value) {
  return CPLSPrintf("%.10g", value);
}

// Works out how the samples of `band` of `input` become metres: the band's scale and offset,
// and the metres in the unit of `units`, of the band's unit type or of the vertical part of the
// coordinate system `own`, in that order; without any, metres. Returns what is wrong, or "";
// `note` tells of a conversion.
std::string FindMetres(Input& input, GDALRasterBandH band, const OGRSpatialReference& own,
                       std::optional<HeightUnit> units, std::string& note) {
  int has_scale = FALSE, has_offset = FALSE;
  double scale = GDALGetRasterScale(band, &has_scale);
  double offset = GDALGetRasterOffset(band, &has_offset);
  if (!has_scale) scale = 1;
  if (!has_offset) offset = 0;
  if (!std::isfinite(scale) || scale == 0 || !std::isfinite(offset))
    return "its band's scale " + Number(scale) + " and offset " + Number(offset) +
           " give no heights";

  double metres = 1;
  std::string unit_text;  // the unit and where it comes from, when it is not metres
  const char* unit_type = GDALGetRasterUnitType(band);
  const std::string type = unit_type ? unit_type : "";
  if (units) {
    metres = MetresPer(*units);
  } else if (!type.empty()) {
    std::optional<HeightUnit> unit = UnitNamed(type);
    if (!unit)
      return "its heights are in \"" + type +
             "\" (the band's unit type), a unit of no length known here; --units m, ft or us-ft "
             "says which unit they are in";
    metres = MetresPer(*unit);
    unit_text = std::string(UnitName(*unit)) + " (the band's unit \"" + type + "\")";
  } else if (own.IsCompound()) {
    const char* name = nullptr;
    double vertical = own.GetTargetLinearUnits("VERT_CS", &name);
    if (name && vertical > 0 && std::isfinite(vertical)) {
      metres = vertical;
      std::optional<HeightUnit> unit = UnitNamed(name);
      unit_text = (unit ? std::string(UnitName(*unit)) : "the unit \"" + std::string(name) + "\"") +
                  " (the vertical unit of its coordinate system)";
    }
  }
  input.Scale = scale * metres;
  input.Offset = offset * metres;
  note.clear();
  if (scale != 1 || offset != 0) {
    note = "heights of sample * " + Number(scale);
    if (offset != 0) note += (offset < 0 ? " - " : " + ") + Number(std::fabs(offset));
    note += " (the band's scale and offset)";
  }
  if (metres != 1 && !unit_text.empty())
    note += (note.empty() ? "heights in " : " in ") + unit_text + ", converted to metres";
  if (!note.empty()) note = input.Name + ": " + note;
  return "";
}

// Checks that the open raster is elevation data on the Earth and works out its grid and how its
// samples become metres. Returns what is wrong, or "".
std::string Describe(Input& input, Collector& collect) {
  GDALDatasetH data = input.Handle();
  if (GDALGetRasterCount(data) < 1) return "no elevation band: the raster has no bands";
  GDALRasterBandH band = GDALGetRasterBand(data, 1);
  GDALDataType type = GDALGetRasterDataType(band);
  if (GDALDataTypeIsComplex(type)) return "no elevation band: its values are complex numbers";
  GDALColorInterp colour = GDALGetRasterColorInterpretation(band);
  if (colour == GCI_PaletteIndex || colour == GCI_RedBand || colour == GCI_GreenBand ||
      colour == GCI_BlueBand || colour == GCI_AlphaBand || colour == GCI_HueBand)
    return "no elevation band: it is a picture (" +
           std::string(GDALGetColorInterpretationName(colour)) + " band)";
  int block_width = 0, block_height = 0;
  GDALGetBlockSize(band, &block_width, &block_height);
  input.InRows = block_height == 1;
  input.Type = type;
  input.Width = GDALGetRasterXSize(data);
  input.Height = GDALGetRasterYSize(data);
  if (GDALGetGeoTransform(data, input.Transform.data()) != CE_None)
    return "not georeferenced: it has no place on the Earth";
  const OGRSpatialReference* own = OGRSpatialReference::FromHandle(GDALGetSpatialRef(data));
  if (!own || own->IsEmpty()) return "it has no coordinate system";
  std::string note;
  if (std::string problem = FindMetres(input, band, *own, collect.units, note); !problem.empty())
    return problem;
  OGRSpatialReference srs(*own);
  if (srs.IsCompound()) srs.StripVertical();  // heights above a geoid are heights all the same
  srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

  int has_nodata = FALSE;
  double nodata = GDALGetRasterNoDataValue(band, &has_nodata);
  if (has_nodata) input.NoData = nodata;

  const std::array<double, 6>& t = input.Transform;
  const char* same_options[] = {"CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
  input.LonLat = srs.IsGeographic() && srs.IsSame(&LonLatWgs84(), same_options) && t[2] == 0 &&
                 t[4] == 0 && t[1] > 0 && t[5] < 0;
  if (input.LonLat) {
    // Pixel centres on the lattice: a whole number of them per tile spacing, and a centre on
    // every whole degree.
    int step_x = StepOf(t[1]), step_y = StepOf(-t[5]);
    if (step_x > 0 && step_y > 0) {
      double column_at_0 = -t[0] / t[1] - 0.5;  // the column of the centre at longitude 0
      double row_at_0 = t[3] / -t[5] - 0.5;     // the row of the centre at latitude 0
      if (std::fabs(column_at_0 - std::round(column_at_0)) < 1e-3 &&
          std::fabs(row_at_0 - std::round(row_at_0)) < 1e-3) {
        input.StepX = step_x;
        input.StepY = step_y;
      }
    }
  }

  std::string problem;
  if (!FindReach(input, srs, problem)) return problem;

  // Inputs of one coordinate system, spacing and alignment, with the same void value and the
  // same way to metres, form one mosaic.
  char* wkt = nullptr;
  srs.exportToWkt(&wkt);
  input.GridKey = std::string(wkt ? wkt : "") + "|" +
                  CPLSPrintf("%.12g|%.12g|%.12g|%.12g|", t[1], t[2], t[4], t[5]) +
                  std::to_string(Phase(t[0] / t[1])) + "|" + std::to_string(Phase(t[3] / t[5])) +
                  "|" + CPLSPrintf("%.17g|%.17g|%.17g", input.NoData, input.Scale, input.Offset);
  CPLFree(wkt);

  if (!note.empty()) collect.set.Notes.push_back(note);
  if (type == GDT_Byte && GDALGetRasterCount(data) == 1)
    collect.set.Warnings.push_back(input.Name +
                                   ": a single band of bytes taken as heights: a picture or a "
                                   "hillshade, most likely, rather than elevation");
  return "";
}

// The outcome of opening one name with GDAL: the input, or what went wrong.
using Opened = std::variant<Input, std::string>;

// The file's own name, after the last separator of folders ("/", and "\\" on Windows).
std::string Leaf(const std::string& path) {
  return companion::NameOf(companion::PathOf(path).filename());
}

// The GDAL name of the bytes of an input that GDAL's SRTMHGT driver reads (a .hgt, also in a
// zip or gzip archive), when they are its 16-bit samples as they lie: big-endian, in rows from
// the north, nothing before or between them, as that driver reads them; "" for any other.
std::string RawRowsOf(const Input& input, const std::string& gdal_name, const std::string& driver) {
  if (driver != "SRTMHGT" || input.Type != GDT_Int16) return "";
  std::string bytes = gdal_name;
  // The driver reads a .hgt.zip by the .hgt in it named after the zip's first 7 characters.
  const std::string leaf = Leaf(gdal_name);
  if (!gdal_name.starts_with("/vsizip/") && EndsWith(gdal_name, ".hgt.zip") && leaf.size() > 7)
    bytes = "/vsizip/" + gdal_name + "/" + leaf.substr(0, 7) + ".hgt";
  VSIStatBufL info;
  const auto size = 2ULL * static_cast<unsigned long long>(input.Width) *
                    static_cast<unsigned long long>(input.Height);
  if (VSIStatL(bytes.c_str(), &info) != 0 || static_cast<unsigned long long>(info.st_size) != size)
    return "";
  return bytes;
}

Opened OpenRaster(const std::string& plain_name, const std::string& name, const std::string& label,
                  Collector& collect) {
  // Every read of a file GDAL reads by itself checked: its GeoTIFF reader takes a failed read for
  // the end of the file.
  const std::string gdal_name = companion::CheckedName(plain_name);
  ClearGdalMessage();
  GDALDatasetH data =
      GDALOpenEx(gdal_name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (!data) {
    std::string message = GdalMessage();
    return "not a raster GDAL can read" +
           (message.empty() || message.find("not recognized") != std::string::npos
                ? std::string()
                : " (" + message + ")");
  }
  Input input;
  input.Name = name;
  input.Label = label;
  const char* driver = GDALGetDriverShortName(GDALGetDatasetDriver(data));
  input.Data = NamedDataset(Dataset(data), gdal_name, driver ? driver : "");
  std::string problem = Describe(input, collect);
  if (!problem.empty()) return problem;
  input.RawRows = RawRowsOf(input, gdal_name, driver ? driver : "");
  return input;
}

// The members of a zip archive, with their folders.
std::vector<std::string> ZipMembers(const std::string& path) {
  std::vector<std::string> members;
  char** list = VSIReadDirRecursive(("/vsizip/" + path).c_str());
  for (char** at = list; at && *at; ++at) {
    std::string member = *at;
    if (!member.empty() && member.back() != '/') members.push_back(member);
  }
  CSLDestroy(list);
  std::sort(members.begin(), members.end());
  return members;
}

// Opens the file `path`, shown as `name`; `in_folder` when it came with a folder, where files
// that are no elevation rasters are passed over.
void OpenFile(const std::string& path, const std::string& name, bool in_folder,
              Collector& collect) {
  InputSet& set = collect.set;
  std::FILE* file = companion::OpenFile(companion::PathOf(path), "rb");
  if (!file) {
    collect.Problem(name, std::string("cannot be read: ") + std::strerror(errno));
    return;
  }
  std::fclose(file);
  std::error_code error;
  unsigned long long bytes = fs::file_size(companion::PathOf(path), error);

  auto hgt_problem = [&](const std::string& what_gdal_said) {
    std::string size = HgtSizeProblem(bytes);
    if (!size.empty()) return size;
    return what_gdal_said + "; a .hgt must be named after its tile, like N49E007.hgt";
  };

  if (EndsWith(path, ".zip")) {
    // A .hgt.zip opens as it is; other archives, such as NASADEM's, by their members.
    if (EndsWith(path, ".hgt.zip")) {
      Opened opened = OpenRaster(path, name, Leaf(path), collect);
      if (Input* input = std::get_if<Input>(&opened)) {
        set.Inputs.push_back(std::move(*input));
        return;
      }
    }
    std::vector<std::string> members = ZipMembers(path);
    bool any = false;
    for (const std::string& member : members) {
      std::string member_name = name + "/" + member;
      Opened opened = OpenRaster("/vsizip/" + companion::CheckedName(path) + "/" + member,
                                 member_name, Leaf(path) + "/" + member, collect);
      if (Input* input = std::get_if<Input>(&opened)) {
        set.Inputs.push_back(std::move(*input));
        any = true;
      } else if (EndsWith(member, ".hgt")) {
        VSIStatBufL info;
        if (VSIStatL(("/vsizip/" + path + "/" + member).c_str(), &info) == 0) bytes = info.st_size;
        collect.Problem(member_name, hgt_problem(std::get<std::string>(opened)));
        any = true;
      }
    }
    if (any) return;
    if (in_folder && !LooksLikeElevation(path)) {
      ++set.Skipped;
      return;
    }
    collect.Problem(name, members.empty() ? "not a zip archive GDAL can read"
                                          : "the archive holds no elevation raster");
    return;
  }

  std::string gdal_name = path;
  if (EndsWith(path, ".gz") && !EndsWith(path, ".tar.gz")) {
    gdal_name = "/vsigzip/" + companion::CheckedName(path);
    VSIStatBufL info;
    if (VSIStatL(gdal_name.c_str(), &info) == 0) bytes = info.st_size;
  }
  Opened opened = OpenRaster(gdal_name, name, Leaf(path), collect);
  if (Input* input = std::get_if<Input>(&opened)) {
    set.Inputs.push_back(std::move(*input));
    return;
  }
  if (in_folder && !LooksLikeElevation(path)) {
    ++set.Skipped;
    return;
  }
  const std::string& what = std::get<std::string>(opened);
  collect.Problem(name,
                  EndsWith(path, ".hgt") || EndsWith(path, ".hgt.gz") ? hgt_problem(what) : what);
}

}  // namespace

GDALDatasetH Input::Handle() const {
  GDALDatasetH data = Data.Get();
  if (!data) {
    const std::string message = GdalMessage();
    throw InputLost{Name + ": cannot be opened again" + (message.empty() ? "" : ": " + message)};
  }
  return data;
}

std::string HgtSizeProblem(unsigned long long bytes) {
  constexpr unsigned long long kThree = 2ULL * 1201 * 1201, kOne = 2ULL * 3601 * 3601;
  if (bytes == kThree || bytes == kOne) return "";
  return "a corrupt .hgt: " + Grouped(static_cast<long long>(bytes)) + " bytes, where a .hgt has " +
         Grouped(kThree) + " (1201 by 1201 samples, 3 arc-seconds) or " + Grouped(kOne) +
         " (3601 by 3601, 1 arc-second)";
}

InputSet OpenInputs(const std::vector<std::string>& names, std::optional<HeightUnit> units) {
  // Compressed inputs, such as Copernicus DEM's, decoded on every processor.
  CPLSetConfigOption("GDAL_NUM_THREADS", "ALL_CPUS");
  companion::StartGdal();
  LonLatWgs84();  // no input can be placed without it
  InputSet set;
  Collector collect{set, units};
  for (const std::string& name : names) {
    if (name.starts_with("/vsi")) {  // GDAL's own names of archives and remote files
      Opened opened = OpenRaster(name, name, Leaf(name), collect);
      if (Input* input = std::get_if<Input>(&opened))
        set.Inputs.push_back(std::move(*input));
      else
        collect.Problem(name, std::get<std::string>(opened));
      continue;
    }
    std::error_code error;
    const fs::path path = companion::PathOf(name);
    fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
      collect.Problem(name, "no such file or folder");
      continue;
    }
    if (fs::is_directory(status)) {
      std::vector<fs::path> files;
      for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
        std::string leaf = companion::NameOf(entry.path().filename());
        if (!leaf.starts_with(".") && entry.is_regular_file(error)) files.push_back(entry.path());
      }
      if (error) {
        collect.Problem(name, "the folder cannot be read: " + error.message());
        continue;
      }
      std::sort(files.begin(), files.end());
      for (const fs::path& file : files)
        OpenFile(companion::NameOf(fs::absolute(file)), companion::NameOf(file), true, collect);
      continue;
    }
    OpenFile(companion::NameOf(fs::absolute(path)), name, false, collect);
  }
  return set;
}

}  // namespace tiles
