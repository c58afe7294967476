/*
 * Writes text to a console and asks questions on it. Prompt, PromptForName and Pause all run
 * through Ask, which shows the question, reads a line, cuts it and lets ParseAnswer judge it, and
 * starts over after a refusal. The loop ends with an accepted answer or, when no line can be read,
 * with Fail.
 */
#include "base/console_forms.h"

#include "base/failures.h"

void PlainLine(host::Console& console, std::string_view text) {
  host::Write(console, text);
  host::Write(console, "\n");
}

void TextNoEnd(host::Console& console, std::string_view text) {
  host::Write(console, text);
}

static bool IsGap(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

bool ParseAnswer(std::string_view typed, std::string& answer) {
  std::size_t i = 0;
  while (i < typed.size() && IsGap(typed[i])) ++i;
  std::size_t rest;
  if (i < typed.size() && typed[i] == '"') {
    std::size_t close = typed.find('"', i + 1);
    // Without a closing quote the answer runs to the end: for "abc, close becomes 4 and three
    // characters are taken from index 1.
    if (close == std::string_view::npos) close = typed.size();
    answer.assign(typed.substr(i + 1, close - i - 1));
    rest = close < typed.size() ? close + 1 : close;
  } else {
    std::size_t comma = typed.find(',', i);
    if (comma == std::string_view::npos) comma = typed.size();
    std::size_t last = comma;
    while (last > i && typed[last - 1] == ' ') --last;
    answer.assign(typed.substr(i, last - i));
    // rest stands on the comma itself, which is no gap, so the loop below refuses an unquoted line
    // that holds one, even "a,".
    rest = comma;
  }
  for (; rest < typed.size(); ++rest)
    if (!IsGap(typed[rest])) return false;
  return true;
}

static std::string Ask(host::Console& console, std::string_view question,
                       host::Completion completion) {
  constexpr std::size_t kMaxTyped = 255;
  std::string typed;
  std::string answer;
  for (;;) {
    TextNoEnd(console, question);
    TextNoEnd(console, "? ");
    if (!host::ReadTypedLine(console, typed, completion)) Fail(kInputPastEnd);
    // The cut comes before the parsing, so what stands past character 255 can neither refuse the
    // line nor close a quote.
    if (typed.size() > kMaxTyped) typed.resize(kMaxTyped);
    // A terminal echoes the Enter key; for piped answers, and a typed line that the end of the
    // input ended (Ctrl-D), the program ends the line itself.
    if (host::EchoesLineEnd(console))
      console.AtLineStart = true;
    else
      host::Write(console, "\n");
    if (ParseAnswer(typed, answer)) return answer;
    PlainLine(console, "");
    PlainLine(console, "Eingabe korrigieren");
  }
}

std::string Prompt(host::Console& console, std::string_view question) {
  return Ask(console, question, host::Completion::None);
}

std::string PromptForName(host::Console& console, std::string_view question) {
  return Ask(console, question, host::Completion::Names);
}

void Pause(host::Console& console) {
  Prompt(console, "");
}
