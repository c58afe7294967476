/*
 * Turns the command line into the Options that steer a run. ReadOptions builds a CLI11 parser
 * whose options write straight into the caller's Options, with small functions that turn a word
 * into a value or refuse it. A callback then judges the combinations that no single option can
 * see. The outcome is an exit status when the program ends here, or nothing when it goes on. One
 * table of resampling names serves both the reading of --resampling and the wording on the
 * console.
 */
#include "tiles/options.h"

#include <gdal.h>

#include <charconv>
#include <string_view>

#include "companion/command_line.h"
#include "companion/tile_values.h"

namespace tiles {

namespace {

// 1200 steps of 3 arc-seconds make 3600, one degree; the 1201st sample is there because both edges
// belong to the tile.
constexpr const char* kDescription =
    R"(Makes the one-degree elevation tiles that orolift reads (N49E007.DEM: 1201 by 1201 samples
3 arc-seconds apart, with a 192-byte header) from elevation rasters of any kind GDAL reads:
SRTM and NASADEM .hgt files (3 and 1 arc-second, also zipped or gzipped), Copernicus DEM
GeoTIFFs, VRTs, and rasters in any coordinate system. Several inputs form one mosaic; a folder
stands for all the rasters in it.
)";

// The exit statuses told here are those of RunTilesProgram, so a change to one needs a change to
// the other.
constexpr const char* kFooter =
    R"(Inputs whose samples lie on the tiles' lattice (3" .hgt, every third sample of 1" .hgt,
Copernicus GLO-90) are copied unchanged; all others are interpolated (bilinear). A band's scale
and offset always apply, and heights in feet or US survey feet (the band's unit, or the
vertical unit of its coordinate system) become metres; --units names the unit instead. Places
outside every input are an error unless --outside gives their height. The samples filled or set
by --outside are counted in the tile's header and marked in a mask beside it (N49E007.INV).

Exit status: 0 when every tile was made (or kept), 1 when an input or a tile failed, 2 for a
wrong command line.)";

// The resamplings by their names on the console, which --resampling takes too.
constexpr std::pair<Resampling, const char*> kMethodNames[] = {
    {Resampling::Nearest, "nearest"},
    {Resampling::Bilinear, "bilinear"},
    {Resampling::Cubic, "cubic"},
    {Resampling::Average, "average"},
};

// Names must match exactly, in lower case. An empty result makes the option an error, as with
// "lanczos", and Default cannot be asked for because the table leaves it out.
std::optional<Resampling> MethodNamed(std::string_view name) {
  if (name == "near") return Resampling::Nearest;  // as GDAL's programs name it
  for (auto [method, method_name] : kMethodNames)
    if (name == method_name) return method;
  return std::nullopt;
}

std::optional<Voids> VoidsNamed(std::string_view name) {
  if (name == "fill") return Voids::Fill;
  if (name == "keep") return Voids::Keep;
  return std::nullopt;
}

}  // namespace

// Values land in `options` during the parsing, so after a wrong command line it may be partly
// filled and only the returned status counts.
std::optional<int> ReadOptions(const std::vector<std::string>& args, Options& options,
                               std::ostream& out, std::ostream& err) {
  std::unique_ptr<CLI::App> app =
      companion::NewCommandLine("orolift-tiles", kDescription, kFooter,
                                std::string("(GDAL ") + GDALVersionInfo("RELEASE_NAME") + ")");
  app->add_option("INPUT", options.Inputs, "elevation files and folders of them")->type_name("");
  const char* which = "Which tiles";
  companion::AddValueOption(*app, which, "--for", "SOURCE.LWM", options.Sources,
                            companion::NameGiven, "is no file name",
                            "the tiles the cell of that scenery source needs");
  companion::AddValueOption(*app, which, "--tile", "N49E007", options.Tiles, ParseTileName,
                            "is not a tile name like N49E007 or S01W075",
                            "that tile; with neither, those the inputs cover wholly");
  const char* output = "Output";
  companion::AddValueOption(*app, output, "--out", "FOLDER", options.OutFolder,
                            companion::NameGiven, "is no folder",
                            "where the tiles go (default: the current folder)");
  // A flag has no value to convert, so it goes to the parser directly and has its heading set by
  // hand.
  app->add_flag("--overwrite", options.Overwrite, "replace the tiles there (else they are kept)")
      ->group(output);
  // Zero is refused as a value, which leaves it free to mean that no count was given;
  // RunTilesProgram then takes the number of processors.
  companion::AddValueOption(*app, output, "-j,--jobs", "N", options.Jobs, companion::JobCount,
                            companion::WrongJobCount(),
                            "make N tiles at once (default: as many as there are processors)");
  const char* samples = "Samples";
  // Without this option the method stays Default, and TakeSamples chooses for each group of inputs
  // that share a grid, so one run can use both nearest and bilinear.
  companion::AddValueOption(*app, samples, "--resampling", "near|bilinear|cubic|average",
                            options.Method, MethodNamed, companion::kWrongResampling,
                            "default: nearest on the tiles' lattice, else bilinear");
  companion::AddValueOption(*app, samples, "--voids", "fill|keep", options.VoidHandling, VoidsNamed,
                            companion::kWrongVoids,
                            "fill voids from the heights around (default) or keep them");
  // Being optional, the height 0 (sea) stays distinct from no height given. -32768 is refused
  // because it marks a void.
  companion::AddValueOption(*app, samples, "--outside", "HEIGHT", options.Outside,
                            companion::OutsideHeight, companion::kWrongOutside,
                            "the height of places outside every input (0: sea)");
  companion::AddValueOption(*app, samples, "--units", "m|ft|us-ft", options.Units, UnitOfOption,
                            "is not one of m, ft, us-ft",
                            "the unit of every input's heights, over its own");
  companion::AddValueOption(*app, "Checking", "--check", "FOLDER", options.CheckFolder,
                            companion::NameGiven, "is no folder",
                            "report the tiles (*.DEM) of FOLDER");
  // Runs after the words are parsed, when the options can be judged together. Without inputs,
  // --outside alone is not enough: tiles that are not named are worked out from the inputs, so
  // --for or --tile must name them.
  app->callback([&] {
    if (options.CheckFolder) {
      if (!options.Inputs.empty() || !options.Sources.empty() || !options.Tiles.empty())
        throw CLI::ValidationError(
            "--check reads the tiles of a folder and takes no inputs, --for or --tile");
    } else if (options.Inputs.empty() &&
               !(options.Outside && (!options.Sources.empty() || !options.Tiles.empty()))) {
      // With --outside, the tiles of a cell at sea are that height alone.
      throw CLI::ValidationError(
          "no inputs: name the elevation files or folders (or give --outside with --for or "
          "--tile for tiles of that height alone)");
    }
  });
  // A request such as --version also ends here with a status, 0, and is not held back by the
  // demand for inputs.
  if (std::optional<int> status = companion::ReadCommandLine(*app, args, out, err)) return status;
  return std::nullopt;
}

const char* ResamplingName(Resampling method) {
  for (auto [named, name] : kMethodNames)
    if (named == method) return name;
  // Reached for Default. Putting it into the table instead would make --resampling accept
  // "default" as a value.
  return "default";
}

}  // namespace tiles
