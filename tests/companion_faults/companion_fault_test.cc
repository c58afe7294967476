// Every file call of whole runs of the companion programs failed in turn. The programs reach
// their files through GDAL, GEOS, SQLite and the C library, so the calls are taken from outside:
// the program is started with the library failing_calls.c preloaded, which counts its calls on
// the files of the run's scratch folder and fails the one it is told to.
//
// For each run below the clean run is made first and its calls counted; then for every call and
// every failure number its kind can give, the run is made again in a fresh folder with that one
// call failed. Each such run must end cleanly: the program's status for a failed file (not a
// signal, not 0), a message on standard error; every output either absent, or the clean run's
// bytes, or (with --overwrite) the old file's; no other file or folder left behind; and the
// inputs as they were. A run may end with status 0 and the clean run's outputs only where the
// failed call was one that a program may shrug off:
// - a close of a descriptor opened for reading only (what was read was read whole),
// - a removal (unlink, remove, rmdir) of what the program no longer needs: its temporary files,
//   which may stay behind then, under the name the failed call named and nothing else,
// - an open that failed in the clean run as well (a file looked for that is not there),
// - an open of a folder to read it (whether a folder the program made is empty, to take it
//   away then),
// - a read whose outputs came out whole all the same (a library that read again).
#include <gdal.h>
#include <gdal_utils.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/file_bytes.h"
#include "tests/run_command.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // relative path -> bytes ("/" ends a folder)

// The failure numbers each kind of call is failed with.
const std::map<std::string, std::vector<int>>& FailuresOfKind() {
  static const std::map<std::string, std::vector<int>> failures = {
      {"open", {EACCES, ENOENT, EMFILE, EIO}},
      {"read", {EIO}},
      {"write", {ENOSPC, EIO}},
      {"sync", {EIO}},
      {"close", {EIO}},
      {"rename", {EXDEV, EIO, ENOSPC}},
      {"link", {EXDEV, EIO}},
      {"unlink", {EIO, EACCES}},
      {"mkdir", {EACCES, ENOSPC, EIO}},
      {"truncate", {EIO}},
      {"map", {ENOMEM}},
  };
  return failures;
}

// At most this many calls of a run are failed one by one; beyond, a spread of the rest.
constexpr std::size_t kEveryCallUpTo = 600;
constexpr std::size_t kSpreadBeyond = 200;

struct Call;

// One whole run of a program on fixtures.
struct WholeRun {
  const char* Name;
  const char* Program;
  std::vector<std::string> Arguments;
  Files Inputs;  // laid out before; every one keeps its bytes
  Files Old;     // laid out before; an output that --overwrite may replace, else kept
  int FailedStatus = 1;
};

// A call the library counted: "write 3 fwrite w 7" or "open 2 open sources/C397114.LWM ENOENT".
struct Call {
  std::string Kind;
  long Index = 0;
  std::string Function;
  std::string What;
  bool Failed = false;          // the call this run failed
  bool FailedOnItsOwn = false;  // an open that failed without being told to
  bool Folder = false;          // an open of a folder to read it
};

std::vector<Call> ReadCalls(const fs::path& log) {
  std::vector<Call> calls;
  std::istringstream lines(ReadFileBytes(log));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("count ")) continue;
    std::istringstream words(line);
    Call call;
    words >> call.Kind >> call.Index >> call.Function;
    std::getline(words, call.What);
    if (!call.What.empty() && call.What[0] == ' ') call.What.erase(0, 1);
    if (call.What.ends_with(" failed")) {
      call.Failed = true;
      call.What.resize(call.What.size() - 7);
    }
    if (call.What.ends_with(" missing")) {
      call.FailedOnItsOwn = true;
      call.What.resize(call.What.size() - 8);
    }
    if (call.What.ends_with(" folder")) {
      call.Folder = true;
      call.What.resize(call.What.size() - 7);
    }
    calls.push_back(call);
  }
  return calls;
}

// Every file and folder under `folder`, by relative path.
Files TreeOf(const fs::path& folder) {
  Files tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).generic_string();
    if (entry.is_directory() && !entry.is_symlink())
      tree[name + "/"] = "";
    else
      tree[name] = ReadFileBytes(entry.path());
  }
  return tree;
}

void LayOut(const fs::path& folder, const WholeRun& run) {
  for (const Files* files : {&run.Inputs, &run.Old})
    for (const auto& [name, bytes] : *files) WriteFileBytes(folder / name, bytes);
}

const char* const kLibrary = OROLIFT_FAILING_CALLS;

CommandRun Start(const WholeRun& run, const fs::path& folder, const fs::path& log,
                 const std::string& fail) {
  std::vector<std::string> argv = {run.Program};
  argv.insert(argv.end(), run.Arguments.begin(), run.Arguments.end());
  CommandSetup setup;
  std::string preload = kLibrary;
#ifdef OROLIFT_SANITIZER_RUNTIME
  // The sanitizer's runtime must come first of all libraries; its interceptors then call ours.
  preload = std::string(OROLIFT_SANITIZER_RUNTIME) + ":" + preload;
#endif
  setup.Set = {"LD_PRELOAD=" + preload, "OROLIFT_FAULTS_FOLDER=" + folder.string(),
               "OROLIFT_FAULTS_LOG=" + log.string(),
               // A GeoPackage's bytes hold the time of writing unless it is given.
               "OGR_CURRENT_DATE=2000-01-01T00:00:00.000Z"};
  if (!fail.empty()) setup.Set.push_back("OROLIFT_FAULTS_FAIL=" + fail);
  return RunCommandIn(folder, argv, setup);
}

// What the clean run of a whole run did.
struct CleanRun {
  CommandRun Shown;
  std::vector<Call> Calls;
  Files Tree;
};

// The outcome of one run with one call failed.
struct Outcome {
  const Call* Target = nullptr;
  int Number = 0;
  bool Reached = false;  // the call was made (threads may order calls of a kind otherwise)
  int Status = 0;
  std::string Wrong;  // what was wrong, "" when all was right
};

bool Shrugged(const Call& call) {
  if (call.Kind == "close") return call.What.starts_with("r ");
  if (call.Kind == "unlink") return true;
  if (call.Kind == "open") return call.FailedOnItsOwn || call.Folder;
  return false;
}

// The path a call named, relative to the folder.
std::string Relative(const std::string& path, const fs::path& folder) {
  std::string prefix = folder.string() + "/";
  return path.starts_with(prefix) ? path.substr(prefix.size()) : path;
}

std::string Judge(const WholeRun& run, const CleanRun& clean, const fs::path& folder,
                  const CommandRun& shown, const Call& call, bool reached) {
  std::string wrong;
  const Files after = TreeOf(folder);
  std::string left = call.Kind == "unlink" ? Relative(call.What, folder) : "";
  for (const auto& [name, bytes] : run.Inputs) {
    auto found = after.find(name);
    if (found == after.end())
      wrong += name + " vanished; ";
    else if (found->second != bytes)
      wrong += name + " changed; ";
  }
  bool outputs_whole = true;
  for (const auto& [name, bytes] : clean.Tree) {
    if (run.Inputs.count(name) || name.ends_with("/")) continue;
    auto found = after.find(name);
    auto old = run.Old.find(name);
    if (found == after.end()) {
      outputs_whole = false;
      if (old != run.Old.end()) wrong += "the old " + name + " vanished; ";
    } else if (found->second != bytes) {
      outputs_whole = false;
      if (old == run.Old.end() || found->second != old->second)
        wrong += name + " is cut off or otherwise wrong (" + std::to_string(found->second.size()) +
                 " bytes); ";
    }
  }
  for (const auto& [name, bytes] : after) {
    if (clean.Tree.count(name) || run.Inputs.count(name) || run.Old.count(name)) continue;
    std::string bare = name.ends_with("/") ? name.substr(0, name.size() - 1) : name;
    if (!left.empty() && (bare == left || name.starts_with(left + "/"))) continue;
    wrong += name + " left behind; ";
  }
  if (shown.Status == run.FailedStatus) {
    if (shown.Err.empty()) wrong += "no message; ";
  } else if (shown.Status == 0) {
    if (!outputs_whole) wrong += "status 0 without the outputs; ";
    // A read that failed and was made again (GDAL's own reading of a GeoPackage does so) left
    // the outputs whole: nothing was lost, and there is nothing to report.
    if (reached && !Shrugged(call) && !(call.Kind == "read" && outputs_whole))
      wrong += "status 0: the failure went unreported; ";
  } else {
    wrong += "status " + std::to_string(shown.Status) + "; ";
  }
  return wrong;
}

// The calls to fail: every one up to kEveryCallUpTo, then a spread of kSpreadBeyond.
std::vector<const Call*> CallsToFail(const std::vector<Call>& calls) {
  std::vector<const Call*> chosen;
  for (std::size_t k = 0; k < calls.size() && k < kEveryCallUpTo; ++k) chosen.push_back(&calls[k]);
  if (calls.size() > kEveryCallUpTo) {
    std::size_t rest = calls.size() - kEveryCallUpTo;
    std::size_t step = std::max<std::size_t>(1, rest / kSpreadBeyond);
    for (std::size_t k = kEveryCallUpTo; k < calls.size(); k += step) chosen.push_back(&calls[k]);
  }
  return chosen;
}

// Runs `work(i)` for every i below `count` on as many threads as there are processors.
template <typename Work>
void InParallel(std::size_t count, const Work& work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
#ifdef OROLIFT_SANITIZED
  // A fork while other threads run can leave the child in the sanitizer's allocator lock for
  // good: the runs one at a time.
  unsigned workers = 1;
#else
  unsigned workers = std::max(2u, std::thread::hardware_concurrency());
#endif
  for (unsigned t = 0; t < workers; ++t)
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < count;) work(i);
    });
  for (std::thread& thread : threads) thread.join();
}

// ---- the fixtures

const std::string kLake =
    "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":"
    "{\"name\":\"Weiher\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[6.1,49.6],"
    "[6.103,49.6],[6.103,49.602],[6.1,49.602],[6.1,49.6]]]}}]}\n";

const std::string kSource =
    "lwmfileheader 513, 2, 0\r\n"
    "lwmcellid        16, 397, 114\r\n"
    "\r\n"
    "lwmdataareadrawpolygons 1, 0, 0, 0, 29\r\n"
    "    lwmpoly2 4, 1, 0, 0 ; Weiher\r\n"
    "        lwmpoint 109, 76\r\n"
    "        lwmpoint 162, 76\r\n"
    "        lwmpoint 162, 30\r\n"
    "        lwmpoint 109, 30\r\n";

// A GeoTIFF of 13 by 13 heights around tile N49E007, written through GDAL.
std::string SmallGeoTiff() {
  static const std::string bytes = [] {
    GDALAllRegister();
    fs::path path = MakeScratchFolder("faults-tiff") / "dem.tif";
    GDALDatasetH dataset =
        GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), 13, 13, 1, GDT_Int16, nullptr);
    double transform[6] = {7 - 1.0 / 24, 1.0 / 12, 0, 50 + 1.0 / 24, 0, -1.0 / 12};
    GDALSetGeoTransform(dataset, transform);
    OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(wgs84, 4326);
    GDALSetSpatialRef(dataset, wgs84);
    OSRDestroySpatialReference(wgs84);
    std::vector<std::int16_t> heights(13 * 13);
    for (int k = 0; k < 13 * 13; ++k) heights[k] = static_cast<std::int16_t>(100 + k);
    CPLErr written = GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, 0, 13, 13,
                                  heights.data(), 13, 13, GDT_Int16, 0, 0);
    GDALClose(dataset);
    EXPECT_EQ(written, CE_None);
    std::string tiff = ReadFileBytes(path);
    fs::remove_all(path.parent_path());
    return tiff;
  }();
  return bytes;
}

// The lake of kLake in a GeoPackage, written through GDAL.
std::string LakeGeoPackage() {
  static const std::string bytes = [] {
    GDALAllRegister();
    fs::path folder = MakeScratchFolder("faults-gpkg");
    WriteFileBytes(folder / "lake.geojson", kLake);
    GDALDatasetH from =
        GDALOpenEx((folder / "lake.geojson").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    EXPECT_NE(from, nullptr);
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(
        std::vector<char*>{const_cast<char*>("-f"), const_cast<char*>("GPKG"), nullptr}.data(),
        nullptr);
    GDALDatasetH to =
        GDALVectorTranslate((folder / "lake.gpkg").c_str(), nullptr, 1, &from, options, nullptr);
    GDALVectorTranslateOptionsFree(options);
    EXPECT_NE(to, nullptr);
    GDALClose(to);
    GDALClose(from);
    std::string gpkg = ReadFileBytes(folder / "lake.gpkg");
    fs::remove_all(folder);
    return gpkg;
  }();
  return bytes;
}

// The synthetic tile N49E006.DEM that make_tiles writes, the one cell 397/114 needs.
std::string TileOfTheSource() {
  static const std::string bytes = [] {
    fs::path folder = MakeScratchFolder("faults-tile");
    CommandRun made = RunCommandIn(folder, {OROLIFT_MAKE_TILES, ".", "6", "49"});
    EXPECT_EQ(made.Status, 0) << made.Err;
    std::string tile = ReadFileBytes(folder / "N49E006.DEM");
    fs::remove_all(folder);
    return tile;
  }();
  return bytes;
}

bool ViewRendersPng() {
  static const bool renders = [] {
    fs::path folder = MakeScratchFolder("faults-help");
    CommandRun help = RunCommandIn(folder, {OROLIFT_VIEW, "--help"});
    fs::remove_all(folder);
    return help.Out.find("PICTURE.svg|.png") != std::string::npos;
  }();
  return renders;
}

std::vector<WholeRun> WholeRuns() {
  const Files lake = {{"lake.geojson", kLake}};
  const Files source = {{"C397114.LWM", kSource}};
  return {
      {"import", OROLIFT_IMPORT, {"lake.geojson", "--out", "sources"}, lake, {}, 1},
      {"import_gpkg",
       OROLIFT_IMPORT,
       {"lake.gpkg", "--out", "sources"},
       {{"lake.gpkg", LakeGeoPackage()}},
       {},
       1},
      {"import_overwrite",
       OROLIFT_IMPORT,
       {"lake.geojson", "--out", "sources", "--overwrite"},
       lake,
       {{"sources/C397114.LWM", "; an older source\r\n"}},
       1},
      {"export_geojson",
       OROLIFT_EXPORT,
       {"C397114.LWM", "-o", "lakes.geojson", "--points"},
       source,
       {}},
      {"export_gpkg", OROLIFT_EXPORT, {"C397114.LWM", "-o", "lakes.gpkg", "--points"}, source, {}},
      {"export_gpkg_overwrite",
       OROLIFT_EXPORT,
       {"C397114.LWM", "-o", "lakes.gpkg", "--points", "--overwrite"},
       source,
       {{"lakes.gpkg", "an older layer\n"}}},
      {"tiles",
       OROLIFT_TILES,
       {"dem.tif", "--tile", "N49E007", "--out", "tiles"},
       {{"dem.tif", SmallGeoTiff()}},
       {},
       1},
      {"view_svg", OROLIFT_VIEW, {"C397114.LWM", "-o", "picture.svg"}, source, {}},
      {"view_png", OROLIFT_VIEW, {"C397114.LWM", "-o", "picture.png"}, source, {}},
      {"view_tiles",
       OROLIFT_VIEW,
       {"C397114.LWM", "--tiles", "tiles", "-o", "picture.svg"},
       {{"C397114.LWM", kSource}, {"tiles/N49E006.DEM", TileOfTheSource()}},
       {}},
      {"check_text", OROLIFT_CHECK, {"--no-heights", "C397114.LWM"}, source, {}, 3},
      {"check_json", OROLIFT_CHECK, {"--json", "--no-heights", "C397114.LWM"}, source, {}, 3},
  };
}

void PrintTo(const WholeRun& run, std::ostream* out) {
  *out << run.Name;
}

class EveryCallFailed : public testing::TestWithParam<WholeRun> {};

TEST_P(EveryCallFailed, EndsCleanly) {
#if defined(OROLIFT_SANITIZED) && !defined(OROLIFT_SANITIZER_RUNTIME)
  GTEST_SKIP() << "no sanitizer runtime to load before the preloaded library";
#endif
  const WholeRun& run = GetParam();
  if (std::string(run.Name) == "view_png" && !ViewRendersPng())
    GTEST_SKIP() << "this orolift-view renders no PNG";

  const fs::path logs = fs::canonical(MakeScratchFolder("faults-logs"));
  CleanRun clean;
  {
    const fs::path folder = fs::canonical(MakeScratchFolder("faults"));
    LayOut(folder, run);
    clean.Shown = Start(run, folder, logs / "clean", "");
    ASSERT_EQ(clean.Shown.Status, 0) << clean.Shown.Err;
    clean.Calls = ReadCalls(logs / "clean");
    clean.Tree = TreeOf(folder);
    fs::remove_all(folder);
  }
  ASSERT_FALSE(clean.Calls.empty()) << "the clean run made no call on its folder's files";

  std::vector<Outcome> outcomes;
  for (const Call* call : CallsToFail(clean.Calls))
    for (int number : FailuresOfKind().at(call->Kind)) {
      Outcome outcome;
      outcome.Target = call;
      outcome.Number = number;
      outcomes.push_back(outcome);
    }
  InParallel(outcomes.size(), [&](std::size_t i) {
    Outcome& outcome = outcomes[i];
    const Call& call = *outcome.Target;
    const fs::path folder = fs::canonical(MakeScratchFolder("faults"));
    const fs::path log = logs / std::to_string(i);
    LayOut(folder, run);
    std::string fail =
        call.Kind + " " + std::to_string(call.Index) + " " + std::to_string(outcome.Number);
    CommandRun shown = Start(run, folder, log, fail);
    for (const Call& made : ReadCalls(log)) outcome.Reached = outcome.Reached || made.Failed;
    outcome.Status = shown.Status;
    outcome.Wrong = Judge(run, clean, folder, shown, call, outcome.Reached);
    if (!outcome.Wrong.empty())
      outcome.Wrong += "(" + call.Function + " " + call.What + ", " +
                       std::strerror(outcome.Number) + "; status " + std::to_string(shown.Status) +
                       ", standard error \"" + shown.Err + "\")";
    fs::remove_all(folder);
  });
  fs::remove_all(logs);

  std::map<std::string, long> per_kind;
  for (const Call& call : clean.Calls) ++per_kind[call.Kind];
  long reached = 0, clean_ends = 0, zero = 0;
  for (const Outcome& outcome : outcomes) {
    reached += outcome.Reached;
    clean_ends += outcome.Wrong.empty();
    zero += outcome.Status == 0;
    EXPECT_EQ(outcome.Wrong, "") << outcome.Target->Kind << " " << outcome.Target->Index;
  }
  std::ostringstream kinds;
  for (const auto& [kind, count] : per_kind) kinds << " " << kind << " " << count;
  std::cout << run.Name << ": " << clean.Calls.size() << " calls (" << kinds.str().substr(1)
            << "), " << outcomes.size() << " failed, " << reached << " reached, " << clean_ends
            << " clean ends, " << zero << " ended 0\n";
}

INSTANTIATE_TEST_SUITE_P(Companions, EveryCallFailed, testing::ValuesIn(WholeRuns()),
                         [](const testing::TestParamInfo<WholeRun>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
