#pragma once

#include "base/run.h"

/// Opens the source again on the read channel, from its first line, for the lifting pass.
void ReopenSource(Run& run);

/// Sets `run.OutputName` to the first of OUTPUT.ASM, OUTPUT1.ASM .. OUTPUT98.ASM that names no
/// file or folder. Returns false, after saying so, when every one of them is taken.
bool NameOutput(Run& run);
