#include "run_harness.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/failures.h"
#include "control/program.h"
#include "fuzz_support.h"
#include "tools/tile_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTiles[][2] = {
    {"N49E007.DEM", "N00E000.DEM"},
    {"N49E008.DEM", "N00E001.DEM"},
    {"N48E007.DEM", "S01E000.DEM"},
    {"N48E008.DEM", "S01E001.DEM"},
};

void MakeTiles() {
  fs::create_directory("tiles");
  for (const auto& tile : kTiles) {
    std::string path = std::string("tiles/") + tile[0];
    if (!WriteTile(path, PlaceSample)) Finding("cannot write a tile", path);
    fs::create_symlink(tile[0], std::string("tiles/") + tile[1]);
  }
}

bool TilesIntact() {
  for (const auto& tile : kTiles) {
    std::error_code error;
    if (fs::file_size(std::string("tiles/") + tile[0], error) !=
        static_cast<std::uintmax_t>(kTileBytes))
      return false;
    if (!fs::is_symlink(std::string("tiles/") + tile[1], error)) return false;
  }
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
  static bool tiles_made = false;
  EnterScratchFolder();
  if (mode == ConversionMode::ReadHeights && !tiles_made) {
    MakeTiles();
    tiles_made = true;
  }
  ClearFolderExcept({"tiles"});
  std::string source(reinterpret_cast<const char*>(data), size);
  PutFile("SRC.LWM", source);

  auto run = std::make_unique<Run>();
  run->Screen.Scripted = true;
  run->Screen.Script = mode == ConversionMode::ReadHeights ? "\nSRC.LWM\ntiles\n"
                       : mode == ConversionMode::NoHeights ? "2\nSRC.LWM\n"
                                                           : "t\nSRC.LWM\n";
  int status = RunProgram(*run);

  const std::string& screen = run->Screen.Transcript;
  std::string about = "status " + std::to_string(status) + ", screen ends \"" +
                      Escaped(screen.substr(screen.size() > 300 ? screen.size() - 300 : 0)) + "\"";
  FUZZ_CHECK(status == kNormalEnd || status == kFailedEnd, about);
  for (int channel = 1; channel <= 255; ++channel)
    FUZZ_CHECK(!IsOpen(run->Files, channel),
               "channel " + std::to_string(channel) + " open; " + about);
  bool found = false;
  FUZZ_CHECK(GetFile("SRC.LWM", found) == source, "the source changed; " + about);
  if (mode == ConversionMode::ReadHeights) FUZZ_CHECK(TilesIntact(), "a tile changed; " + about);

  std::string temp = GetFile("TEMP1.TMP", found);
  if (mode == ConversionMode::FromTemp) FUZZ_CHECK(!found, "TEMP1.TMP written; " + about);

  if (status == kFailedEnd) {
    FUZZ_CHECK(IsFailureMessage(LastLine(screen)), about);
    return;
  }
  const std::string closing = "           OUTPUT is to file  :OUTPUT.ASM\n";
  bool closed = EndsWith(screen, closing);
  if (mode == ConversionMode::ReadHeights && !closed) {
    // The other normal end: an east, south or south-east tile is missing.
    FUZZ_CHECK(EndsWith(screen, " - not found !!!\n"), about);
    return;
  }
  FUZZ_CHECK(closed, about);
  std::string output = GetFile("OUTPUT.ASM", found);
  FUZZ_CHECK(found, "no OUTPUT.ASM; " + about);
  FUZZ_CHECK(output.empty() || EndsWith(output, "\r\n"), "OUTPUT.ASM ends without CR LF");
  if (mode != ConversionMode::FromTemp) {
    // Every TEMP1.TMP ends with an empty line.
    FUZZ_CHECK(
        temp == "\r\n" || EndsWith(temp, "\r\n\r\n"),
        "TEMP1.TMP ends \"" + Escaped(temp.substr(temp.size() > 40 ? temp.size() - 40 : 0)) + "\"");
  }
}
