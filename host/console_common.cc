#include "host/console.h"

namespace host {

// The parts of the console that are the same on every system: the in-process script, the cursor
// bookkeeping and the splitting of input into typed lines.

bool ReadRawInput(Console& console, std::string& chunk);    // in the system's console file
void WriteRawOutput(std::string_view bytes, bool message);  // likewise; `message` as WriteMessage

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
  }
  console.AtLineStart = text.back() == '\n';
}

void Flush(Console& console) {
  if (console.Scripted || console.Pending.empty()) return;
  WriteRawOutput(console.Pending, false);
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

bool ReadTypedLine(Console& console, std::string& line) {
  if (console.Scripted)
    return TakeLine(console.Script, console.ScriptPos, line, true, console.LineEndTyped);
  Flush(console);
  for (;;) {
    if (TakeLine(console.InputBuffer, console.InputPos, line, console.InputEnded,
                 console.LineEndTyped))
      return true;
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
