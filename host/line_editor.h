#pragma once

#include <string>
#include <string_view>

#include "host/console.h"

namespace host {

// The line editor of a person at a terminal, between the console of each system and the
// library that edits lines (libedit); without the library, or on Windows, whose console edits
// lines itself, there is none.

/// True when answers are read with the line editor: the program has one, the answers come
/// from a terminal and the console is not scripted.
bool LineEditorReady(const Console& console);

/// Reads one line with the line editor into `line`, showing `prompt` (the screen line so far)
/// before it. Returns false when the input has ended; `line_end` tells whether Enter ended the
/// line, which the editor has then shown.
bool EditTypedLine(std::string_view prompt, Completion completion, std::string& line,
                   bool& line_end);

}  // namespace host
