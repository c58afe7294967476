#pragma once

#include <string>

namespace companion {

/// Points PROJ and GDAL at the data files laid out with the program, before GDAL starts. PROJ's
/// database proj.db beside the program (as the Windows zip has it) goes before any other, even
/// one that PROJ_DATA names, since it is the one of the PROJ built in; GDAL's data (osmconf.ini,
/// which the OSM driver reads) beside the program or in share/gdal above its folder, unless
/// GDAL_DATA names a folder. A program laid out without them, as an installed one on Linux is,
/// finds them as PROJ and GDAL do by themselves.
void FindGdalData();

/// What is wrong when PROJ's database cannot be found: "PROJ's database proj.db is missing
/// (PROJ looked in A and B; PROJ_DATA names the folder that holds it)"; "" when a folder that
/// PROJ looks in holds it.
std::string MissingProjDatabase();

/// What is wrong when GDAL's osmconf.ini cannot be found, without which GDAL reads OpenStreetMap
/// data with other fields: "GDAL's osmconf.ini is missing (...)"; "" when it is found.
std::string MissingOsmConfiguration();

}  // namespace companion
