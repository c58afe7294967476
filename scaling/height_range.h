#pragma once

#include <string_view>

#include "base/run.h"

/// Gathers `HeightRange` from the height of every point line of the temporary file named as
/// the source, on the read channel, then opens that file again from its first line.
void ScanHeightRange(Run& run);

/// Opens the lifting pass's temporary file on the read channel for the output pass; its height
/// range was gathered as it was written.
void OpenTempFile(Run& run);

/// The height that the range scan takes from the line `line` of the file named in mode
/// FromTemp into `h`: the numeric value of the text behind the second comma after its
/// "lwmpoint" keyword, a comment behind it included. False for a line without the keyword and
/// for one that begins with ";".
bool RangeScanHeight(std::string_view line, float& h);

/// Widens `range` upwards to exactly 256 when it is narrower and returns the scale factor: 256
/// over its width, or 0 for an empty or flat range.
float ScaleFactorFor(Heights& range);

/// Widens a range narrower than 256 to exactly 256 upwards and sets `ScaleFactor` to 256 over
/// its width, or to 0 for an empty or flat range.
void SetScaleFactor(Run& run);
