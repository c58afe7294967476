#include "batch/sources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "base/texts.h"
#include "companion/file_names.h"
#include "host/names.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
  return name.size() > end.size() && EndsWithNoCase(name, end);  // ".LWM" alone names no source
}

// The folder `folder` as named, joined with `name` for the console.
std::string Joined(const std::string& folder, const std::string& name) {
  // One kind of separator in a name: on Windows the system's "\\", unless the folder was
  // named with "/" alone.
#ifdef _WIN32
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
  const bool slashes =
      folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
  return folder + (slashes ? "/" : "\\") + name;
#else
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
#endif
}

}  // namespace

namespace {

// The sources as they are found, each file once, by its identity.
class Finding {
 public:
  explicit Finding(FoundSources& found) : found_(found) {}

  // Takes the file `path`, named `named` for the console.
  void Add(std::string named, const fs::path& path) {
    std::pair<std::uint64_t, std::uint64_t> identity;
    if (IdentityOf(companion::NameOf(path), identity)) {
      auto [at, fresh] = seen_.emplace(identity, named);
      if (!fresh) {
        found_.Notes.push_back(named + " is " + at->second + " again; it is converted once");
        return;
      }
    }
    std::error_code error;
    fs::path absolute = fs::absolute(path, error).lexically_normal();
    found_.List.push_back(
        {std::move(named), companion::NameOf(absolute), companion::NameOf(path.filename())});
  }

 private:
  FoundSources& found_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> seen_;
};

// The names of the files of `folder` that end in `extension`, in byte order; false when the
// folder cannot be read, with why in `error`.
bool SourcesOfFolder(const std::string& folder, std::string_view extension,
                     std::vector<std::string>& files, std::string& error) {
  std::error_code code;
  for (fs::directory_iterator entry(companion::PathOf(folder), code), end; !code && entry != end;
       entry.increment(code)) {
    std::string file = companion::NameOf(entry->path().filename());
    std::error_code ignored;  // an entry whose kind cannot be told is no folder here
    if (EndsWithIgnoringCase(file, extension) && !entry->is_directory(ignored))
      files.push_back(file);
  }
  if (code) {
    error = folder + ": the folder cannot be read: " + code.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  return true;
}

}  // namespace

FoundSources FindSources(const std::vector<std::string>& names, std::string_view extension) {
  FoundSources found;
  Finding finding(found);
  for (const std::string& name : names) {
    std::error_code error;
    fs::file_status status = fs::status(companion::PathOf(name), error);
    if (!fs::exists(status)) {
      found.Error = name + ": no such file or folder";
      return found;
    }
    if (!fs::is_directory(status)) {
      finding.Add(name, companion::PathOf(name));
      continue;
    }
    std::vector<std::string> files;
    if (!SourcesOfFolder(name, extension, files, found.Error)) return found;
    if (files.empty())
      found.Notes.push_back(name + " holds no *" + std::string(extension) + " sources");
    for (const std::string& file : files)
      finding.Add(Joined(name, file), companion::PathOf(name) / companion::PathOf(file));
  }
  if (found.List.empty()) found.Error = "no sources found";
  return found;
}

std::string Stem(std::string_view file_name) {
  std::size_t point = file_name.rfind('.');
  if (point == std::string_view::npos || point == 0) return std::string(file_name);
  return std::string(file_name.substr(0, point));
}

}  // namespace batch
