#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace companion {

// GDAL's readers of streams (GeoJSON, Shapefile, OpenStreetMap, GeoTIFF) take a read that
// failed for the end of the file: the input would be read short and the run go on as if it
// were whole. A file read under its checked name goes through reads of GDAL's own that are
// watched: a read that gives less than asked short of the file's end is a failure, kept for
// the program to tell.

/// The name under which GDAL reads the file `name` with every read checked; a name of GDAL's
/// own (/vsizip/..., /vsimem/...) is given back as it is, since GDAL checks those reads itself.
/// The checked names are ready once StartGdal has run (companion/gdal_start.h).
std::string CheckedName(const std::string& name);

/// `text` with the marks of checked names taken out, as a user reads a name or a message.
std::string WithoutCheckedNames(std::string text);

/// Makes the checked names known to GDAL; StartGdal does it.
void InstallCheckedReading();

/// The files (by the names given to CheckedName) of which a read has failed so far.
std::vector<std::string> FailedReads();

/// Whether a read of the file `name` has failed so far.
bool ReadFailed(std::string_view name);

/// "cannot read NAME: a read of it failed short of its end" for the file `name`.
std::string FailedReadText(std::string_view name);

/// FailedReadText of the first file of FailedReads; "" when none has failed.
std::string FailedReadText();

}  // namespace companion
