#include "host/console.h"
#include "host/interrupts.h"
#include "host/line_editor.h"

namespace host {

// The parts of the console that are the same on every system: the in-process script, the cursor
// bookkeeping and the splitting of input into typed lines.

bool ReadRawInput(Console& console, std::string& chunk);    // in the system's console file
void WriteRawOutput(std::string_view bytes, bool message);  // likewise; `message` as WriteMessage

// Tells the interrupt handler whether the screen line is empty, so that its line starts on a
// line of its own.
static void NoteLineShown(const Console& console) {
  NoteScreenAtLineStart(console.LineShown.empty());
}

// Keeps track of the screen line that `bytes`, just handed to the system, leave behind.
static void Shown(Console& console, std::string_view bytes) {
  std::size_t lf = bytes.rfind('\n');
  if (lf == std::string_view::npos)
    console.LineShown.append(bytes);
  else
    console.LineShown.assign(bytes.substr(lf + 1));
  NoteLineShown(console);
}

void Write(Console& console, std::string_view text) {
  if (text.empty()) return;
  if (console.Scripted) {
    console.Transcript.append(text);
  } else {
    console.Pending.append(text);
    if (console.Pending.size() > 4096) Flush(console);
  }
  console.AtLineStart = text.back() == '\n';
}

void WriteMessage(Console& console, std::string_view text) {
  if (text.empty()) return;
  if (console.Scripted) {
    console.Transcript.append(text);
  } else {
    Flush(console);
    WriteRawOutput(text, true);
    Shown(console, text);
  }
  console.AtLineStart = text.back() == '\n';
}

void Flush(Console& console) {
  if (console.Scripted || console.Pending.empty()) return;
  WriteRawOutput(console.Pending, false);
  Shown(console, console.Pending);
  console.Pending.clear();
}

static bool TakeLine(std::string_view data, std::size_t& pos, std::string& line, bool ended,
                     bool& line_end) {
  std::size_t lf = data.find('\n', pos);
  if (lf == std::string_view::npos) {
    if (!ended || pos >= data.size()) return false;
    lf = data.size();
  }
  line.assign(data.substr(pos, lf - pos));
  line_end = lf < data.size();
  if (!line.empty() && line.back() == '\r' && line_end) line.pop_back();
  pos = line_end ? lf + 1 : lf;
  return true;
}

// A line from the line editor, which shows the screen line so far as its prompt so that it can
// draw the line again while it is edited. What of that line the system already has is drawn
// over from the start of the line.
static bool ReadEditedLine(Console& console, std::string& line, Completion completion) {
  if (console.InputEnded) return false;
  std::size_t lf = console.Pending.rfind('\n');
  std::size_t start = lf == std::string::npos ? 0 : lf + 1;
  std::string prompt = lf == std::string::npos ? console.LineShown : std::string();
  prompt.append(console.Pending, start);
  std::string before = console.Pending.substr(0, start);
  if (lf == std::string::npos && !console.LineShown.empty()) before = "\r";
  if (!before.empty()) WriteRawOutput(before, false);
  console.Pending.clear();
  console.LineShown = prompt;
  bool line_end = false;
  if (!EditTypedLine(prompt, completion, line, line_end)) {
    console.InputEnded = true;
    return false;
  }
  console.LineEndTyped = line_end;
  if (line_end)
    console.LineShown.clear();
  else
    console.LineShown.append(line);
  NoteLineShown(console);
  return true;
}

bool ReadTypedLine(Console& console, std::string& line, Completion completion) {
  if (console.Scripted)
    return TakeLine(console.Script, console.ScriptPos, line, true, console.LineEndTyped);
  if (LineEditorReady(console)) return ReadEditedLine(console, line, completion);
  Flush(console);
  for (;;) {
    if (TakeLine(console.InputBuffer, console.InputPos, line, console.InputEnded,
                 console.LineEndTyped)) {
      if (EchoesLineEnd(console)) console.LineShown.clear();
      NoteLineShown(console);
      return true;
    }
    if (console.InputEnded) return false;
    console.InputBuffer.erase(0, console.InputPos);
    console.InputPos = 0;
    std::string chunk;
    if (ReadRawInput(console, chunk))
      console.InputBuffer.append(chunk);
    else
      console.InputEnded = true;
  }
}

}  // namespace host
