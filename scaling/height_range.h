#pragma once

#include "base/run.h"

/// Gathers `HeightRange` from the height of every point line of the temporary file named as
/// the source, on the read channel, then opens that file again from its first line.
void ScanHeightRange(Run& run);

/// Opens the lifting pass's temporary file on the read channel for the output pass; its height
/// range was gathered as it was written.
void OpenTempFile(Run& run);

/// Widens a range narrower than 256 to exactly 256 upwards and sets `ScaleFactor` to 256 over
/// its width, or to 0 for an empty or flat range.
void SetScaleFactor(Run& run);
