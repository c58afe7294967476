/*
 * Points PROJ and GDAL at data files found near the program, and words the message when such a
 * file is missing. FindGdalData sets the search paths and options; the two Missing functions then
 * ask the libraries where they look, so they are meaningful only after it has run.
 */
#include "companion/gdal_data.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <ogr_srs_api.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "companion/file_names.h"
#include "companion/program_folder.h"

namespace companion {

namespace fs = std::filesystem;

namespace {

// With the error code, a folder that is missing or unreadable gives false instead of an exception.
bool HasFile(const fs::path& folder, const char* name) {
  std::error_code error;
  return fs::is_regular_file(folder / name, error);
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i)
    list += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return list;
}

}  // namespace

void FindGdalData() {
  const fs::path folder = ProgramFolder();
  if (folder.empty()) return;
  if (HasFile(folder, "proj.db")) {
    const std::string name = NameOf(folder);
    // The list ends in null, and `name` must live until the call returns since the list only
    // points into it.
    const char* const paths[] = {name.c_str(), nullptr};
    OSRSetPROJSearchPaths(paths);
  }
  if (CPLGetConfigOption("GDAL_DATA", nullptr)) return;  // the environment's, or the user's
  // The program's folder comes first: for /opt/a/bin the second is /opt/a/share/gdal.
  for (const fs::path& data : {folder, folder.parent_path() / "share" / "gdal"}) {
    if (HasFile(data, "osmconf.ini")) {
      CPLSetConfigOption("GDAL_DATA", NameOf(data).c_str());
      return;
    }
  }
}

std::string MissingProjDatabase() {
  std::vector<std::string> folders;
  bool found = false;
  char** paths = OSRGetPROJSearchPaths();
  for (char** at = paths; at && *at; ++at) {
    folders.push_back(*at);
    // The loop goes on after a hit; the folders matter only when none holds the file.
    found = found || HasFile(PathOf(*at), "proj.db");
  }
  // The list belongs to the caller, and its names were copied above.
  CSLDestroy(paths);
  if (found) return "";
  return "PROJ's database proj.db is missing (" +
         (folders.empty() ? std::string("PROJ names no folder to look in")
                          : "PROJ looked in " + Listed(folders)) +
         "; PROJ_DATA names the folder that holds it)";
}

std::string MissingOsmConfiguration() {
  // A set OSM_CONFIG_FILE counts as found without a look at the file it names.
  if (CPLGetConfigOption("OSM_CONFIG_FILE", nullptr) || CPLFindFile("gdal", "osmconf.ini"))
    return "";
  const char* data = CPLGetConfigOption("GDAL_DATA", nullptr);
  return std::string("GDAL's osmconf.ini is missing (") +
         (data ? "not in " + std::string(data) + ", which GDAL_DATA names"
               : "GDAL_DATA names the folder that holds it") +
         ")";
}

}  // namespace companion
