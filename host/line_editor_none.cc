#include "host/line_editor.h"

namespace host {

// A program without a line editor reads plain lines.

bool LineEditorReady(const Console&) {
  return false;
}

bool EditTypedLine(std::string_view, Completion, std::string&, bool&) {
  return false;
}

}  // namespace host
