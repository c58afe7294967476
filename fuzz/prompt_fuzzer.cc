// The prompt's answer parsing, and the prompt over a scripted console.
//
// The input is taken twice. First as one typed line for ParseAnswer, whose answer and verdict
// must be those of the rules of a prompt: leading blanks, tabs and line feeds skipped; a quoted
// answer up to the next double quote or the end; otherwise up to the first comma, without
// trailing blanks; after the answer only blanks, tabs and line feeds. Then as the script of
// answers of a console: the prompt must end with an answer or with failure 62 once the script
// is used up, and its screen must show the question for every typed line it read and
// "Eingabe korrigieren" after every refused one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/console_forms.h"
#include "base/failures.h"
#include "fuzz_support.h"
#include "host/console.h"

namespace {

bool IsGap(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// The answer of `typed` by the rules of a prompt; false when the line is refused.
bool ModelAnswer(std::string_view typed, std::string& answer) {
  std::size_t i = 0;
  while (i < typed.size() && IsGap(typed[i])) ++i;
  std::size_t after;
  if (i < typed.size() && typed[i] == '"') {
    std::size_t close = i + 1;
    while (close < typed.size() && typed[close] != '"') ++close;
    answer = std::string(typed.substr(i + 1, close - i - 1));
    after = close < typed.size() ? close + 1 : close;
  } else {
    std::size_t end = i;
    while (end < typed.size() && typed[end] != ',') ++end;
    answer = std::string(typed.substr(i, end - i));
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    after = end;
  }
  for (; after < typed.size(); ++after)
    if (!IsGap(typed[after])) return false;
  return true;
}

void CheckParseAnswer(std::string_view typed) {
  std::string answer = "left over";
  bool accepted = ParseAnswer(typed, answer);
  std::string model;
  bool model_accepted = ModelAnswer(typed, model);
  std::string input = "\"" + Escaped(typed) + "\"";
  FUZZ_CHECK(accepted == model_accepted, input);
  if (accepted) FUZZ_CHECK(answer == model, input + " gives \"" + Escaped(answer) + "\"");
}

// The typed lines of a script: each ends with LF, a CR right before it is dropped, and a last
// line without LF counts as well.
std::vector<std::string> TypedLines(std::string_view script) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < script.size()) {
    std::size_t lf = script.find('\n', pos);
    if (lf == std::string_view::npos) {
      lines.emplace_back(script.substr(pos));
      break;
    }
    std::string line(script.substr(pos, lf - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = lf + 1;
  }
  return lines;
}

void CheckPrompt(std::string_view script, std::string_view question) {
  // What the screen must show, and the answer, by the rules of a prompt.
  std::string screen;
  std::string expected;
  bool answered = false;
  for (std::string line : TypedLines(script)) {
    screen += std::string(question) + "? \n";
    if (line.size() > 255) line.resize(255);  // at most 255 characters are typed
    if (ModelAnswer(line, expected)) {
      answered = true;
      break;
    }
    screen += "\nEingabe korrigieren\n";
  }
  if (!answered) screen += std::string(question) + "? ";

  host::Console console;
  console.Scripted = true;
  console.Script = script;
  std::string answer;
  int number = 0;
  try {
    answer = Prompt(console, question);
  } catch (const Failure& failure) {
    number = failure.Number;
  }
  std::string input = "script \"" + Escaped(script) + "\"";
  if (answered) {
    FUZZ_CHECK(number == 0, input + ": failure " + std::to_string(number));
    FUZZ_CHECK(answer == expected, input + " gives \"" + Escaped(answer) + "\"");
  } else {
    FUZZ_CHECK(number == 62, input + ": failure " + std::to_string(number) + ", answer \"" +
                                 Escaped(answer) + "\"");
  }
  FUZZ_CHECK(console.Transcript == screen,
             input + " shows \"" + Escaped(console.Transcript) + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckParseAnswer(bytes);
  CheckPrompt(bytes, "Select  ");
  CheckPrompt(bytes, "");
  return 0;
}
