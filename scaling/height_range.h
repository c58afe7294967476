#pragma once

#include <cstddef>
#include <string_view>

#include "base/run.h"

/// Gathers `HeightRange` from the height of every point line of the temporary file named as
/// the source, on the read channel, then opens that file again from its first line.
void ScanHeightRange(Run& run);

/// The scan of ScanHeightRange in parts at once, each by a thread of its own, for a large file
/// on the read channel that nothing has been read from yet and that is plain: every line ends
/// with a CR, or is the last, and no line holds an LF, a NUL or a Ctrl-Z or is very long. Widens
/// `HeightRange` as the scan line by line would and gives true; false, with the range as it was
/// and the file to be read from its start, for any other file and where the files layer allows
/// no threads (host::ScansInParallel).
bool ScanInParts(Run& run);

/// Opens the lifting pass's temporary file on the read channel for the output pass; its height
/// range was gathered as it was written.
void OpenTempFile(Run& run);

/// The height that the range scan takes from the line `line` of the file named in mode
/// FromTemp into `h`: the numeric value of the text behind the second comma after its
/// "lwmpoint" keyword, a comment behind it included. False for a line without the keyword and
/// for one that begins with ";".
bool RangeScanHeight(std::string_view line, float& h);

/// What the range scan makes of a line of the file named in mode FromTemp where it stands in
/// the read window (ScanShortLine).
enum class ShortScan {
  LongWay,   ///< a line left to the long way: read, then RangeScanHeight
  NoHeight,  ///< a line that RangeScanHeight takes no height from
  Height,    ///< a line whose height RangeScanHeight would take
};

/// The short way of the range scan for the line at the start of `window` (the bytes of a read
/// window, as PlainWindow shows them, followed by a NUL or Ctrl-Z) whose lines end with `End`, a
/// CR or the LF of a file without CR: for a line that shows its line end in the window (not as
/// its last byte, nor a CR right after an LF) and is either a point line whose keyword follows
/// nothing but blanks and whose height has the short shape of lifting/point_line.h, or a line
/// without the keyword (or one that begins with ";"), what RangeScanHeight gives for it, the
/// height in `h`, and the place of its line end in `end`, for TakePlainLine. Every other line
/// is left to the long way.
template <char End>
ShortScan ScanShortLine(std::string_view window, float& h, std::size_t& end);

/// Widens `range` upwards to exactly 256 when it is narrower and returns the scale factor: 256
/// over its width, or 0 for an empty or flat range.
float ScaleFactorFor(Heights& range);

/// Widens a range narrower than 256 to exactly 256 upwards and sets `ScaleFactor` to 256 over
/// its width, or to 0 for an empty or flat range.
void SetScaleFactor(Run& run);
