/*
 * Answers the two options that need no run. main calls AnswerCommandLine before it sets up the
 * console: true ends the process with kNormalEnd, false lets RunProgram start at the menu. The
 * help text spells the exit statuses out as plain digits, so the static_assert ties them to the
 * constants in program.h and stops the build when one of those changes without the text.
 */
#include "control/command_line.h"

#include <cstdio>

#include "control/program.h"
#include "orolift_version.h"

// The statuses of the text are those the run ends with.
static_assert(kNormalEnd == 0 && kMissingTileEnd == 1 && kFailedEnd == 255);

// The pieces join into one literal at compile time, so the returned view stays valid until the
// program ends. Both branches of the last #ifdef carry the semicolon that closes the return; a
// line added after it needs to go before that semicolon in each branch.
std::string_view UsageText() {
  return "Usage: orolift [--help | --version]\n"
         "\n"
         "Description:\n"
         "  Turns the 2-D polygons of a land/water-mask scenery source in the LWM2 form into\n"
         "  the 3-D polygons of the LWM3 form, each point with a height sampled from SRTM-3\n"
         "  elevation tiles (MICRODEM DEM files of 1201 by 1201 samples).\n"
         "\n"
         "  Besides the options below it reads no arguments: it is driven by the menu dialogue\n"
         "  on standard input. It shows a banner and a menu (Enter: heights from the elevation\n"
         "  tiles, 2: no heights, t: scale a temporary LWM3 file again, n: quit), then asks for\n"
         "  the name of the file to convert, in the DOS 8+3 form, and, when the first tile is\n"
         "  missing, for the tile folder. The answers can come from a script, one a line:\n"
         "\n"
#ifdef _WIN32
         "    (echo 2& echo LAKES.LWM) | orolift\n"
#else
         "    printf '2\\nLAKES.LWM\\n' | orolift\n"
#endif
         "\n"
         "  It writes TEMP1.TMP, the LWM3 source with every height in metres, and OUTPUT.ASM,\n"
         "  or the first free name of OUTPUT1.ASM to OUTPUT98.ASM, with every height scaled to\n"
         "  0..255, into the current folder.\n"
         "\n"
         "Options:\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "\n"
         "Exit status:\n"
         "  0    converted the file, or was quit at the menu\n"
         "  1    ended because a needed east, south or south-east tile is missing\n"
         "       (no output is written)\n"
         "  255  ended with a failure (its message names it)\n"
#ifdef _WIN32
         "  3221225786 (0xC000013A)\n"
         "       was interrupted: Ctrl-C, Ctrl-Break, a closed console window\n";
#else
         "  130, 143, 129\n"
         "       was interrupted: Ctrl-C (SIGINT), a kill (SIGTERM), a closed terminal\n"
         "       (SIGHUP)\n"
         "  3221225786 (0xC000013A)\n"
         "       was interrupted on Windows: Ctrl-C, Ctrl-Break, a closed console window\n";
#endif
}

bool AnswerCommandLine(int argc, const char* const* argv) {
  // argc counts the program name too, so 2 means exactly one argument: orolift --help x has 3 and
  // starts the run. The test also keeps argv[1] from being read when there is none.
  if (argc != 2) return false;
  const std::string_view argument = argv[1];
  if (argument == "--help") {
    std::fwrite(UsageText().data(), 1, UsageText().size(), stdout);
  } else if (argument == "--version") {
    std::printf("orolift %s\n", kOroliftVersion);
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}
