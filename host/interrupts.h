#pragma once

#include <string>

#include "host/files.h"

namespace host {

// An interrupt (Ctrl-C or Ctrl-Break at the console, a closed console window, a kill from a
// script) ends the run at once, wherever it stands. What it must still do is prepared here
// beforehand, so that the handler needs nothing but the system's own safe calls: the file being
// written that it removes, if any. Then it restores the console, says on a line of its own that
// the run was interrupted (and what it removed), and ends the process with the status of an
// interrupt: on POSIX systems that of the signal (130 for Ctrl-C, 143 for a kill), on Windows
// STATUS_CONTROL_C_EXIT (0xC000013A).

/// Catches the interrupts of the run. Called once by main.
void CatchInterrupts();

/// The file to remove should the run be interrupted from now on: `path`, while it is still the
/// file `key`, opened as `file`; `name` is how the console names it.
void RemoveOnInterrupt(const std::string& name, const std::string& path, const FileKey& key,
                       File file);

/// No file to remove on an interrupt any more: it is complete.
void KeepOnInterrupt();

/// Holds interrupts back while it lives, so that a file and what the handler knows of it
/// change together; one that came meanwhile ends the run when it goes.
struct InterruptHold {
  InterruptHold();
  ~InterruptHold();
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;
};

/// The line that says a file was removed (or could not be) after the run ended early.
std::string RemovalLine(const std::string& name, bool removed);

/// Tells the handler whether the screen's cursor stands at the start of a line, so that the
/// line it writes starts on a line of its own.
void NoteScreenAtLineStart(bool at_start);

}  // namespace host
