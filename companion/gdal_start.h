#pragma once

#include <string>

namespace companion {

/// Makes GDAL ready once for a program on it: its data files found (FindGdalData), every driver
/// registered, no .aux.xml written beside an input, and GDAL's messages, on every thread, kept
/// for the program's own instead of printed: a failure or PROJ's word, never an "ERROR 1:" line
/// of GDAL's on the console.
void StartGdal();

/// Forgets GDAL's last failure message on this thread.
void ClearGdalMessage();

/// GDAL's last failure message on this thread since ClearGdalMessage, or, when there is none,
/// that of GDAL's own worker threads (the warper's, the decoders'); or "".
std::string GdalMessage();

/// GdalMessage, or "GDAL gives no reason" when it is "", to follow a colon.
std::string GdalReason();

/// Why PROJ cannot set up a coordinate system: its database missing (MissingProjDatabase), or
/// "PROJ fails" and what it said last.
std::string ProjProblem();

}  // namespace companion
