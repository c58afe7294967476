#pragma once

#include <string_view>

#include "base/run.h"

/// Opens `name` for writing on the write channel as the run's unfinished file (`Unfinished`):
/// from now until FinishWrittenFile, a failure or an interrupt that ends the run removes this
/// very file, and says so.
void OpenWrittenFile(Run& run, std::string_view name);

/// Closes the write channel, if it is still open, which puts the file on the disk; when that
/// succeeds the file is complete and stays, whatever ends the run. Gives the number of the
/// failure of the close, or 0.
[[nodiscard]] int FinishWrittenFile(Run& run);
