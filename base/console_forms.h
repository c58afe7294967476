#pragma once

#include <string>
#include <string_view>

#include "host/console.h"

/// Writes `text` and moves the cursor to the start of the next line.
void PlainLine(host::Console& console, std::string_view text);

/// Writes `text`, leaving the cursor behind it.
void TextNoEnd(host::Console& console, std::string_view text);

/// Shows `question`, "?" and a blank, and reads typed lines until one gives an answer; a refused
/// line gets an empty line and "Eingabe korrigieren". Failure 62 when the input has ended.
std::string Prompt(host::Console& console, std::string_view question);

/// A prompt whose answer names a file or folder: on a terminal, Tab completes the names.
std::string PromptForName(host::Console& console, std::string_view question);

/// A prompt with the empty question whose answer is thrown away.
void Pause(host::Console& console);

/// Takes the answer out of a typed line: a quoted text, or the text up to a comma without its
/// trailing blanks. Returns false when anything but blanks, tabs or line feeds follows it.
bool ParseAnswer(std::string_view typed, std::string& answer);
