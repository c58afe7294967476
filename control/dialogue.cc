#include "control/dialogue.h"

#include "base/console_forms.h"
#include "base/failures.h"
#include "base/texts.h"
#include "host/names.h"

namespace {

constexpr const char* kBanner[] = {
    "",
    "     Programm     OROLIFT     by the OROLIFT developers",
    "                         23.12.2026",
    "",
    "    Translates LWM2-Polys  to LWM3-Polys - reads the altitude",
    "    for the LWMPoint3-Points from  SRTM-3-MICRODEM-DEM-Files  ",
    "            ",
    "   ",
    "",
    "     output is to  File  OUTPUT.ASM or OUTPUTx.ASM",
    "     =======                      ==========",
    "",
    "      Mail to:   orolift@example.org",
    "   look for new versions at:   https://example.org/orolift",
    "",
    "",
    "Start with LWM2 file, read HIGHT from DEM-file (return)",
    "Start with LWM2 file, do not read from DEM-file (2)",
    "Start with LWM3-TMP file (t)",
    "Nothing at All (n)",
};

// One complaint about the typed name: the line between two empty ones, with a pause.
void Complain(host::Console& screen, std::string_view text) {
  PlainLine(screen, "");
  PlainLine(screen, text);
  Pause(screen);
  PlainLine(screen, "");
}

// The 8+3 test, which looks only at the place of the first point. Places and lengths count
// characters as the system reads names (UTF-8 characters of a UTF-8 name on Linux).
bool NameFits(Run& run) {
  constexpr std::string_view kTooLong = "file name to long, use DOS convention  8+3  !!!";
  const std::string& name = run.SourceName;
  long point = Search(1, name, ".");
  if (point == 0) {
    Complain(run.Screen, "file name extention missing !!!");
    if (host::CountCharacters(name, name.size()) > 8) Complain(run.Screen, kTooLong);
    return false;
  }
  if (host::CountCharacters(name, static_cast<std::size_t>(point - 1)) > 8) {
    Complain(run.Screen, kTooLong);
    return false;
  }
  return true;
}

}  // namespace

void ChooseMode(Run& run) {
  for (const char* line : kBanner) PlainLine(run.Screen, line);
  std::string first = LowerCase(Left(Prompt(run.Screen, "Select  "), 1));
  run.Mode = first == "n"   ? ConversionMode::Quit
             : first == "t" ? ConversionMode::FromTemp
             : first == "2" ? ConversionMode::NoHeights
                            : ConversionMode::ReadHeights;
}

void OpenSource(Run& run) {
  // The recovery point is set before the first open and stays set until an open succeeds, so
  // it also catches a failure at a later prompt (the end of piped answers, say). A failure in
  // the recovery itself leaves this function: it is not caught again.
  bool recovery = false;
  for (;;) {
    try {
      TextNoEnd(run.Screen, "Name of the LWM-File ");
      run.SourceName = PromptForName(run.Screen, " ");
      if (!NameFits(run)) continue;
      recovery = true;
      OpenChannel(run.Files, kReadChannel, run.SourceName, ChannelMode::TextReading);
      return;
    } catch (const Failure&) {
      if (!recovery) throw;
      PlainLine(run.Screen, "");
      PlainLine(run.Screen, "File - " + run.SourceName + " - not found!!");
      Pause(run.Screen);
      PlainLine(run.Screen, "");
    }
  }
}
