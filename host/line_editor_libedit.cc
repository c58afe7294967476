#include <histedit.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/line_editor.h"
#include "host/name_completion.h"

namespace host {

// The line editor is libedit (BSD licence), in its emacs key bindings: the arrow keys, Home
// and End (also Ctrl-A and Ctrl-E), Backspace and Delete, Up and Down through the answers of
// this run, Tab to complete names where the prompt asks for one. The screen shows what the
// plain reading shows; only the editing itself differs.

namespace {

struct Editor {
  EditLine* Line = nullptr;
  History* Answers = nullptr;
  std::string Prompt;  // the screen line before the answer
};

Editor TheEditor;

char* PromptText(EditLine*) {
  return TheEditor.Prompt.data();
}

// The characters (as the editor counts them) of the last `bytes` bytes of `text`.
int CharactersAtEnd(const char* text, std::size_t length, std::size_t bytes) {
  std::string tail(text + length - bytes, bytes);
  std::size_t count = std::mbstowcs(nullptr, tail.c_str(), 0);
  return static_cast<int>(count == static_cast<std::size_t>(-1) ? bytes : count);
}

// Tab at a prompt for a name.
unsigned char CompleteTyped(EditLine* line, int) {
  const LineInfo* info = el_line(line);
  std::size_t before = static_cast<std::size_t>(info->cursor - info->buffer);
  NameCompletion completion = CompleteName(std::string_view(info->buffer, before));
  if (!completion.Insert.empty()) {
    if (completion.Replace > 0)
      el_deletestr(line, CharactersAtEnd(info->buffer, before, completion.Replace));
    return el_insertstr(line, completion.Insert.c_str()) == 0 ? CC_REFRESH : CC_ERROR;
  }
  if (completion.Choices.empty()) return CC_ERROR;
  // The names on the lines below, then the prompt and the answer again.
  FILE* out = stdout;
  el_get(line, EL_GETFP, 1, &out);
  std::fputc('\n', out);
  for (const std::string& choice : completion.Choices) std::fprintf(out, "%s  ", choice.c_str());
  std::fputc('\n', out);
  std::fflush(out);
  return CC_REDISPLAY;
}

// Ctrl-D: on an empty line the end of the input, as at a terminal without the editor; at the
// end of a line that line as typed, without a line end; else the character under the cursor
// goes.
unsigned char EndOrDelete(EditLine* line, int) {
  const LineInfo* info = el_line(line);
  if (info->buffer == info->lastchar) return CC_EOF;
  if (info->cursor == info->lastchar) return CC_NEWLINE;
  el_cursor(line, 1);
  el_deletestr(line, 1);
  return CC_REFRESH;
}

bool Start() {
  static bool tried = false;
  if (tried) return TheEditor.Line != nullptr;
  tried = true;
  // The characters the terminal sends are the characters the editor moves over: those of the
  // locale, and UTF-8 in the locale of ASCII alone (C, POSIX), in which the editor would drop
  // every other byte. Without a UTF-8 locale the answers are read as plain lines.
  std::setlocale(LC_CTYPE, "");
  if (std::string_view(nl_langinfo(CODESET)) == "ANSI_X3.4-1968" &&
      !std::setlocale(LC_CTYPE, "C.UTF-8")) {
    std::setlocale(LC_CTYPE, "C");
    return false;
  }
  EditLine* line = el_init("orolift", stdin, stdout, stderr);
  History* answers = history_init();
  if (!line || !answers) {
    if (line) el_end(line);
    if (answers) history_end(answers);
    return false;
  }
  HistEvent event;
  history(answers, &event, H_SETSIZE, 100);
  el_set(line, EL_EDITOR, "emacs");
  el_set(line, EL_SIGNAL, 1);  // the terminal is set right again when a signal ends the run
  el_set(line, EL_PROMPT, PromptText);
  el_set(line, EL_HIST, history, answers);
  el_set(line, EL_ADDFN, "orolift-complete", "Complete a file or folder name", CompleteTyped);
  el_set(line, EL_ADDFN, "orolift-end-or-delete", "End the input or delete a character",
         EndOrDelete);
  el_set(line, EL_BIND, "^D", "orolift-end-or-delete", nullptr);
  // Home, End and Delete as the common terminals send them.
  for (const char* key : {"\033[H", "\033OH", "\033[1~", "\033[7~"})
    el_set(line, EL_BIND, key, "ed-move-to-beg", nullptr);
  for (const char* key : {"\033[F", "\033OF", "\033[4~", "\033[8~"})
    el_set(line, EL_BIND, key, "ed-move-to-end", nullptr);
  el_set(line, EL_BIND, "\033[3~", "ed-delete-next-char", nullptr);
  TheEditor.Line = line;
  TheEditor.Answers = answers;
  return true;
}

}  // namespace

bool LineEditorReady(const Console& console) {
  // Output to a file with answers from a terminal stays plain: the editor draws on its output.
  return !console.Scripted && isatty(0) && isatty(1) && Start();
}

bool EditTypedLine(std::string_view prompt, Completion completion, std::string& line,
                   bool& line_end) {
  TheEditor.Prompt.assign(prompt);
  el_set(TheEditor.Line, EL_BIND, "^I",
         completion == Completion::Names ? "orolift-complete" : "ed-insert", nullptr);
  int count = 0;
  const char* typed;
  do {
    errno = 0;
    typed = el_gets(TheEditor.Line, &count);
  } while (!typed && count < 0 && errno == EINTR);
  if (!typed || count <= 0) return false;
  line.assign(typed, static_cast<std::size_t>(count));
  line_end = line.back() == '\n';
  if (line_end) line.pop_back();
  if (line.find_first_not_of(" \t") != std::string::npos) {
    HistEvent event;
    history(TheEditor.Answers, &event, H_ENTER, line.c_str());
  }
  return true;
}

}  // namespace host
