#pragma once

#include "base/run.h"

/// Shows the banner and the menu and sets `run.Mode` from the answer.
void ChooseMode(Run& run);

/// Asks for the file to convert until a name passes the 8+3 test and opens on channel 5.
void OpenSource(Run& run);
