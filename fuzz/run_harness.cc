#include "run_harness.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/failures.h"
#include "control/program.h"
#include "fuzz_support.h"
#include "host/files_memory.h"
#include "tools/tile_writer.h"

namespace {

constexpr const char* kTiles[][2] = {
    {"N49E007.DEM", "N00E000.DEM"},
    {"N49E008.DEM", "N00E001.DEM"},
    {"N48E007.DEM", "S01E000.DEM"},
    {"N48E008.DEM", "S01E001.DEM"},
};

// Lays out the tiles once; every run starts from that layout.
void LayOut() {
  static bool laid_out = false;
  if (laid_out) return;
  host::memory::Reset();
  const std::string tile = TileBytes(PlaceSample);
  for (const auto& names : kTiles)
    for (const char* name : names) host::memory::PutFile(std::string("tiles/") + name, tile);
  host::memory::KeepLayout();
  laid_out = true;
}

bool TilesIntact() {
  for (const auto& names : kTiles)
    for (const char* name : names)
      if (!host::memory::AsKept(std::string("/tiles/") + name)) return false;
  return true;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The last screen line of a text that ends with a line end.
std::string_view LastLine(std::string_view screen) {
  if (screen.empty() || screen.back() != '\n') return {};
  std::size_t start = screen.rfind('\n', screen.size() - 2);
  return screen.substr(start == std::string_view::npos ? 0 : start + 1);
}

bool IsFailureMessage(std::string_view line) {
  static const int kNumbers[] = {5,  6,  7,  11, 14, 52, 53, 54, 55, 57,
                                 61, 62, 63, 64, 67, 70, 71, 72, 75, 76};
  for (int number : kNumbers) {
    std::string start = std::string(FailureText(number)) + " in ";
    if (line.substr(0, start.size()) == start) return true;
  }
  return false;
}

}  // namespace

void FuzzOneRun(const std::uint8_t* data, std::size_t size, ConversionMode mode) {
  LayOut();
  host::memory::RestoreLayout();
  std::string source(reinterpret_cast<const char*>(data), size);
  PutFile("SRC.LWM", source);

  // One place for the run of every input, made anew in it each time: a run is large, and fresh
  // memory for it each time would cost more than the run.
  static std::optional<Run> place;
  place.emplace();
  Run* run = &*place;
  // What the run made goes with it at the end of this input, so that the fuzzer's count of
  // allocations balances within every input and it has no leak to look for.
  struct Tidy {
    ~Tidy() {
      place.reset();
      host::memory::RestoreLayout();
    }
  } tidy;
  run->Screen.Scripted = true;
  run->Screen.Script = mode == ConversionMode::ReadHeights ? "\nSRC.LWM\ntiles\n"
                       : mode == ConversionMode::NoHeights ? "2\nSRC.LWM\n"
                                                           : "t\nSRC.LWM\n";
  int status = RunProgram(*run);

  const std::string& screen = run->Screen.Transcript;
  std::string about = "status " + std::to_string(status) + ", screen ends \"" +
                      Escaped(screen.substr(screen.size() > 300 ? screen.size() - 300 : 0)) + "\"";
  FUZZ_CHECK(status == kNormalEnd || status == kMissingTileEnd || status == kFailedEnd, about);
  for (int channel = 1; channel <= 255; ++channel)
    FUZZ_CHECK(!IsOpen(run->Files, channel),
               "channel " + std::to_string(channel) + " open; " + about);
  FUZZ_CHECK(host::memory::OpenFiles() == 0, "a file is still open; " + about);
  bool found = false;
  FUZZ_CHECK(GetFile("SRC.LWM", found) == source, "the source changed; " + about);
  if (mode == ConversionMode::ReadHeights) FUZZ_CHECK(TilesIntact(), "a tile changed; " + about);

  std::string temp = GetFile("TEMP1.TMP", found);
  const bool temp_found = found;
  if (mode == ConversionMode::FromTemp) FUZZ_CHECK(!found, "TEMP1.TMP written; " + about);
  const bool temp_whole = temp == "\r\n" || EndsWith(temp, "\r\n\r\n");

  std::string output = GetFile("OUTPUT.ASM", found);
  if (status == kFailedEnd) {
    // The failure's message, and the removal of the file that was being written: TEMP1.TMP in
    // the lifting pass, the output in the output pass.
    std::string_view last = LastLine(screen);
    const std::string_view temp_removed = "TEMP1.TMP was incomplete and has been removed\n";
    const bool in_lifting = last == temp_removed;
    for (std::string_view removed : {temp_removed, std::string_view("OUTPUT.ASM was incomplete and "
                                                                    "has been removed\n")})
      if (last == removed)
        last = LastLine(std::string_view(screen).substr(0, screen.size() - removed.size()));
    FUZZ_CHECK(IsFailureMessage(last), about);
    FUZZ_CHECK(!found, "OUTPUT.ASM left by a failed run; " + about);
    // No cut-off TEMP1.TMP stays: a failure of the lifting pass removes it.
    FUZZ_CHECK(in_lifting == (last.find(" in the lifting pass") != std::string_view::npos), about);
    FUZZ_CHECK(!(in_lifting && temp_found), "TEMP1.TMP left by the lifting pass; " + about);
    FUZZ_CHECK(!temp_found || temp_whole, "a cut-off TEMP1.TMP left; " + about);
    return;
  }
  if (status == kMissingTileEnd) {
    // An east, south or south-east tile is missing.
    FUZZ_CHECK(mode == ConversionMode::ReadHeights, about);
    FUZZ_CHECK(EndsWith(screen, " - not found !!!\n"), about);
    FUZZ_CHECK(!found, "OUTPUT.ASM written; " + about);
    return;
  }
  FUZZ_CHECK(EndsWith(screen, "           OUTPUT is to file  :OUTPUT.ASM\n"), about);
  FUZZ_CHECK(found, "no OUTPUT.ASM; " + about);
  FUZZ_CHECK(output.empty() || EndsWith(output, "\r\n"), "OUTPUT.ASM ends without CR LF");
  if (mode != ConversionMode::FromTemp) {
    // Every TEMP1.TMP ends with an empty line.
    FUZZ_CHECK(
        temp_whole,
        "TEMP1.TMP ends \"" + Escaped(temp.substr(temp.size() > 40 ? temp.size() - 40 : 0)) + "\"");
  }
}
