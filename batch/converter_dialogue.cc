#include "batch/converter_dialogue.h"

#include <vector>

#include "base/failures.h"
#include "batch/text_lines.h"
#include "companion/failure_texts.h"
#include "host/interrupts.h"
#include "host/names.h"

namespace batch {

namespace {

constexpr std::string_view kClosing = "           OUTPUT is to file  :";
// The longest name handed over: any 8+3 name fits, and an answer must fit in a typed line.
constexpr std::size_t kLongestName = 64;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (host::LowerAscii(a[i]) != host::LowerAscii(b[i])) return false;
  return true;
}

// The files the converter writes into its folder: TEMP1.TMP and OUTPUT.ASM to OUTPUT98.ASM.
bool WrittenByConverter(std::string_view name) {
  if (SameIgnoringCase(name, "TEMP1.TMP")) return true;
  if (name.size() < 10 || !SameIgnoringCase(name.substr(0, 6), "OUTPUT") ||
      !SameIgnoringCase(name.substr(name.size() - 4), ".ASM"))
    return false;
  std::string_view number = name.substr(6, name.size() - 10);
  if (number.empty()) return true;
  if (number.size() > 2 || number[0] == '0') return false;
  for (char c : number)
    if (c < '0' || c > '9') return false;
  return number != "99";
}

// The failure whose message `line` is, the German text of the failure then " in " and where
// the run stood; 0 when it is none.
int FailureOfLine(std::string_view line) {
  for (int number = 1; number < 100; ++number) {
    std::string_view text = FailureText(number);
    if (text == FailureText(0)) continue;  // no failure of that number
    if (line.size() > text.size() && line.substr(0, text.size()) == text &&
        line.substr(text.size()).starts_with(" in "))
      return number;
  }
  return 0;
}

// Whether `line` tells of an incomplete output or temporary file that the converter removed,
// or could not.
bool IsRemovalLine(std::string_view line) {
  for (const char* name : {"OUTPUT.ASM", "TEMP1.TMP"})
    for (bool removed : {true, false})
      if (line == host::RemovalLine(name, removed)) return true;
  return false;
}

}  // namespace

std::string NameForConverter(std::string_view file_name) {
  bool usable = !file_name.empty() && file_name.size() <= kLongestName;
  // The name test: at most eight characters before the first point.
  std::size_t point = file_name.find('.');
  usable = usable && point != std::string_view::npos && point <= 8;
  // The answer reading: no blank or tab at the start, no blank at the end, no comma, no quote.
  usable = usable && file_name.front() != ' ' && file_name.front() != '\t' &&
           file_name.back() != ' ' && file_name.find_first_of(",\"") == std::string_view::npos;
  // The names: no folder separator, no drive mark, nothing a DOS-form name refuses.
  usable = usable && file_name.find_first_of("\\/:") == std::string_view::npos &&
           host::CheckNameCharacters(file_name) == 0;
  usable = usable && !WrittenByConverter(file_name);
  return usable ? std::string(file_name) : std::string(kStandInName);
}

std::string Answers(Mode mode, std::string_view name, bool tile_folder) {
  std::string answers;
  switch (mode) {
    case Mode::Heights:
      answers = "\n";
      break;
    case Mode::NoHeights:
      answers = "2\n";
      break;
    case Mode::FromTemp:
      answers = "t\n";
      break;
  }
  answers += name;
  answers += '\n';
  if (mode == Mode::Heights && tile_folder) {
    answers += kTileLink;
    answers += '\n';
  }
  return answers;
}

ConverterOutcome ReadConsole(std::string_view console, int status) {
  ConverterOutcome outcome;
  std::vector<std::string_view> lines = LinesOf(console);
  for (std::string_view line : lines) {
    if (line.starts_with(kClosing)) outcome.OutputName = line.substr(kClosing.size());
  }
  if (status == 0 && !outcome.OutputName.empty()) {
    outcome.Converted = true;
    return outcome;
  }
  outcome.OutputName.clear();

  // The converter's own words: the failure's message, or the last line it wrote before it
  // ended (the tile it missed), without the lines about a file it removed.
  std::string_view last;
  for (std::string_view line : lines) {
    if (int number = FailureOfLine(line); number != 0)
      outcome.Message = std::string(companion::EnglishFailureText(number)) +
                        std::string(line.substr(FailureText(number).size()));
    if (!WithoutBlanks(line).empty() && !IsRemovalLine(line)) last = WithoutBlanks(line);
  }
  if (status == 128 + 2 || status == 128 + 15 || status == 128 + 1) {
    outcome.Message = "interrupted";
  } else if (outcome.Message.empty()) {
    outcome.Message = std::string(last);
    if (status == 0 && outcome.Message.empty()) outcome.Message = "the converter named no output";
    if (status != 0) {
      std::string ended = "the converter ended with status " + std::to_string(status);
      outcome.Message = outcome.Message.empty() ? ended : outcome.Message + " (" + ended + ")";
    }
  }
  return outcome;
}

std::string RestoreNames(std::string message, std::string_view stand_in, std::string_view file_name,
                         std::string_view tile_folder) {
  std::string of = " of " + std::string(stand_in);
  if (stand_in != file_name && message.ends_with(of))
    message.replace(message.size() - of.size(), of.size(), " of " + std::string(file_name));
  std::string link = std::string(kTileLink) + "\\";
  if (!tile_folder.empty()) {
    std::string folder(tile_folder);
    if (folder.back() != '/') folder += '/';
    for (std::size_t at = message.find(link); at != std::string::npos;
         at = message.find(link, at)) {
      if (at == 0 || message[at - 1] == ' ') {
        message.replace(at, link.size(), folder);
        at += folder.size();
      } else {
        at += link.size();
      }
    }
  }
  return message;
}

}  // namespace batch
