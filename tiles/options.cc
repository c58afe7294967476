#include "tiles/options.h"

#include <charconv>
#include <string_view>

namespace tiles {

namespace {

// Options that take a value, given as "--name VALUE" or "--name=VALUE".
bool TakesValue(std::string_view name) {
  return name == "--for" || name == "--tile" || name == "--out" || name == "--resampling" ||
         name == "--voids" || name == "--outside" || name == "--check";
}

std::optional<Resampling> MethodNamed(std::string_view name) {
  if (name == "near" || name == "nearest") return Resampling::Nearest;
  if (name == "bilinear") return Resampling::Bilinear;
  if (name == "cubic") return Resampling::Cubic;
  if (name == "average") return Resampling::Average;
  return std::nullopt;
}

// Takes one option with its value into `options`; returns what is wrong, or "".
std::string Take(std::string_view name, const std::string& value, Options& options) {
  if (name == "--for") {
    options.Sources.push_back(value);
  } else if (name == "--tile") {
    std::optional<TileCorner> tile = ParseTileName(value);
    if (!tile) return "--tile " + value + ": not a tile name like N49E007 or S01W075";
    options.Tiles.push_back(*tile);
  } else if (name == "--out") {
    if (value.empty()) return "--out needs a folder";
    options.OutFolder = value;
  } else if (name == "--resampling") {
    std::optional<Resampling> method = MethodNamed(value);
    if (!method) return "--resampling " + value + ": not one of near, bilinear, cubic, average";
    options.Method = *method;
  } else if (name == "--voids") {
    if (value == "fill")
      options.VoidHandling = Voids::Fill;
    else if (value == "keep")
      options.VoidHandling = Voids::Keep;
    else
      return "--voids " + value + ": not one of fill, keep";
  } else if (name == "--outside") {
    int height = 0;
    const char* end = value.data() + value.size();
    auto [at, error] = std::from_chars(value.data(), end, height);
    // -32768 is the mark of a void, so it is no height.
    if (value.empty() || error != std::errc() || at != end || height < -32767 || height > 32767)
      return "--outside " + value + ": not a height in whole metres from -32767 to 32767";
    options.Outside = height;
  } else if (name == "--check") {
    if (value.empty()) return "--check needs a folder";
    options.CheckFolder = value;
  }
  return "";
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& options = parsed.Values;
  bool only_inputs = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_inputs || arg.empty() || arg[0] != '-' || arg == "-") {
      options.Inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_inputs = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
      continue;
    }
    if (arg == "--version") {
      options.Version = true;
      continue;
    }
    if (arg == "--overwrite") {
      options.Overwrite = true;
      continue;
    }
    std::string name = arg, value;
    bool has_value = false;
    if (std::size_t equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    }
    if (!TakesValue(name)) {
      parsed.Error = "unknown option " + name;
      return parsed;
    }
    if (!has_value) {
      if (i + 1 >= args.size()) {
        parsed.Error = name + " needs a value";
        return parsed;
      }
      value = args[++i];
    }
    parsed.Error = Take(name, value, options);
    if (!parsed.Error.empty()) return parsed;
  }
  if (options.Help || options.Version) return parsed;

  if (options.CheckFolder) {
    if (!options.Inputs.empty() || !options.Sources.empty() || !options.Tiles.empty())
      parsed.Error = "--check reads the tiles of a folder and takes no inputs, --for or --tile";
    return parsed;
  }
  if (options.Inputs.empty()) parsed.Error = "no inputs: name the elevation files or folders";
  return parsed;
}

const char* ResamplingName(Resampling method) {
  switch (method) {
    case Resampling::Nearest:
      return "nearest";
    case Resampling::Bilinear:
      return "bilinear";
    case Resampling::Cubic:
      return "cubic";
    case Resampling::Average:
      return "average";
    case Resampling::Default:
      break;
  }
  return "default";
}

std::string HelpText() {
  return R"(Usage: orolift-tiles [OPTIONS] INPUT...
       orolift-tiles --check FOLDER

Makes the one-degree elevation tiles that orolift reads (N49E007.DEM: 1201 by 1201 samples
3 arc-seconds apart, with a 192-byte header) from elevation rasters of any kind GDAL reads:
SRTM and NASADEM .hgt files (3 and 1 arc-second, also zipped or gzipped), Copernicus DEM
GeoTIFFs, VRTs, and rasters in any coordinate system. Several inputs form one mosaic; a folder
stands for all the rasters in it.

Which tiles:
  --for SOURCE.LWM    the tiles the cell of that scenery source needs, as orolift picks them
  --tile N49E007      that tile (the option may be repeated)
                      with neither: every tile the inputs cover wholly
Output:
  --out FOLDER        where the tiles go (default: the current folder)
  --overwrite         replace tiles that are there already (otherwise they are kept)
Samples:
  --resampling near|bilinear|cubic|average
                      default: nearest for inputs whose samples lie on the tile's lattice
                      (3" .hgt, every third sample of 1" .hgt, Copernicus GLO-90), which copies
                      them unchanged; bilinear for all others
  --voids fill|keep   fill voids and no-data from the samples around them (default), or keep
                      them as -32768, which orolift takes as a height
  --outside HEIGHT    the height of places outside every input, such as 0 for sea; without it
                      such places are an error
Checking:
  --check FOLDER      reports the size, voids, lowest and highest sample and the maker of
                      every tile (*.DEM) in FOLDER
  --help, --version

Exit status: 0 when every tile was made (or kept), 1 when an input or a tile failed, 2 for a
wrong command line.
)";
}

}  // namespace tiles
