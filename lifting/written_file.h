#pragma once

#include <string_view>

#include "base/channels.h"
#include "base/run.h"
#include "host/files.h"

/// Opens `name` for writing on the write channel as the run's unfinished file (`Unfinished`):
/// from now until FinishWrittenFile, a failure or an interrupt that ends the run removes this
/// very file, and says so.
void OpenWrittenFile(Run& run, std::string_view name);

/// Closes the write channel, if it is still open, which puts the file on the disk; when that
/// succeeds the file is complete and stays, whatever ends the run. Gives the number of the
/// failure of the close, or 0.
[[nodiscard]] int FinishWrittenFile(Run& run);

/// Runs `write_lines`, the line work of a pass that writes the run's unfinished file, and then
/// waits until the blocks it has handed to the writer thread are written (AwaitWrites), also
/// when a failure ends it: a block that could not be written fails before anything that the
/// pass met after handing it over, as though the pass had written it itself at that moment.
template <typename WriteLines>
void WriteAwaited(Run& run, WriteLines write_lines) {
  // Without a writer thread every block is written as it is handed over: there is nothing to
  // await, and a failure goes on as it is.
  if (!host::WritesInBackground()) return write_lines();
  try {
    write_lines();
  } catch (...) {
    AwaitWrites(run.Files, kWriteChannel);
    throw;
  }
  AwaitWrites(run.Files, kWriteChannel);
}
