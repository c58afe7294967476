#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

/// The text screen and keyboard of the run: standard output and standard input, or, for tests
/// and fuzzers running a whole conversion in-process, a script of answers and a transcript.
struct Console {
  /// When set, answers come from `Script` and output is appended to `Transcript`.
  bool Scripted = false;
  std::string_view Script;
  std::size_t ScriptPos = 0;
  std::string Transcript;

  /// True while the cursor stands at the start of a screen line.
  bool AtLineStart = true;
  /// Output not yet handed to the operating system.
  std::string Pending;
  /// The part of the current screen line already handed to the operating system.
  std::string LineShown;
  /// Input read from the operating system but not yet taken as a typed line.
  std::string InputBuffer;
  std::size_t InputPos = 0;
  bool InputEnded = false;
  /// Whether the last typed line ended with a line end (Enter), not with the end of the input.
  bool LineEndTyped = true;
};

/// What Tab completes while a person types an answer at a terminal.
enum class Completion {
  None,   ///< nothing: Tab is a character of the answer
  Names,  ///< the names of files and folders, in the DOS form of the answer
};

/// Prepares the process's console: output encoding, signals. Called once by main.
void InitConsole();

/// Gives the console back as it was before the run. Safe inside a signal handler.
void RestoreConsole();

/// Writes the bytes of `text` to the screen as they are: the program's own texts and the names
/// in its messages (bytes of the DOS code page on Windows).
void Write(Console& console, std::string_view text);

/// Writes `text`, a message text of the program in UTF-8 (the German failure messages). Only
/// the Windows console tells it apart from what `Write` writes: there names are bytes of the DOS
/// code page, each shown as the character it stands for.
void WriteMessage(Console& console, std::string_view text);

/// Hands everything written so far to the operating system.
void Flush(Console& console);

/// Reads one typed line into `line` without its line end (LF, or CR LF). Returns false when the
/// input has nothing left. A last line without LF still counts as a line. A person at a terminal
/// edits the line with the line editor, when the program has one, and Tab completes what
/// `completion` names.
bool ReadTypedLine(Console& console, std::string& line, Completion completion = Completion::None);

/// True when a person at a terminal ended the line just read with Enter, which the terminal has
/// shown: the cursor stands at the start of the next line.
bool EchoesLineEnd(const Console& console);

}  // namespace host
