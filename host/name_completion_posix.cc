#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "host/files.h"
#include "host/name_completion.h"
#include "host/names.h"
#include "host/unicode.h"

namespace host {

namespace {

struct Entry {
  std::string Name;
  bool Folder = false;
};

// The entries of the folder `path` that start with `part` but for letter case. Entries whose
// name starts with a point are hidden unless `part` does too.
std::vector<Entry> EntriesStarting(const std::string& path, std::string_view part) {
  std::vector<Entry> found;
  DIR* dir = opendir(path.c_str());
  if (!dir) return found;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    std::size_t bytes = 0;
    if (name == "." || name == ".." || (name[0] == '.' && part.substr(0, 1) != ".") ||
        CheckNameCharacters(name) != 0 || !StartsIgnoringCase(name, part, bytes))
      continue;
    struct stat info;
    std::string full = path + "/" + std::string(name);
    found.push_back({std::string(name), stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode)});
  }
  closedir(dir);
  std::sort(found.begin(), found.end(),
            [](const Entry& a, const Entry& b) { return a.Name < b.Name; });
  return found;
}

}  // namespace

NameCompletion CompleteName(std::string_view typed) {
  NameCompletion completion;
  // The name starts behind the blanks before the answer and its opening quote.
  std::size_t start = typed.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) start = typed.size();
  if (start < typed.size() && typed[start] == '"') ++start;
  std::string_view name = typed.substr(start);

  std::size_t cut = name.find_last_of("\\/");
  std::string_view folder;
  if (cut != std::string_view::npos)
    folder = name.substr(0, cut + 1);
  else if (name.size() >= 2 && name[1] == ':')
    folder = name.substr(0, 2);  // a drive letter before a name of the current folder
  std::string_view part = name.substr(folder.size());
  char separator = cut != std::string_view::npos ? name[cut] : '\\';

  std::string path = ".";
  bool exists = true;
  if (!folder.empty() && (Resolve(folder, path, exists) != 0 || !exists)) return completion;
  std::vector<Entry> entries = EntriesStarting(path, part);
  if (entries.empty()) return completion;

  completion.Replace = part.size();
  if (entries.size() == 1) {
    completion.Insert = entries[0].Name;
    if (entries[0].Folder) completion.Insert += separator;
    return completion;
  }
  // What all of them share: the longest start of the first one, whole characters, that every
  // other one starts with.
  const std::string& first = entries[0].Name;
  std::u32string chars, ends;
  if (!DecodeUtf8(first, chars, &ends))
    for (std::size_t i = 1; i <= first.size(); ++i) ends.push_back(static_cast<char32_t>(i));
  std::size_t shared = 0;
  for (char32_t end : ends) {
    std::string_view start_of_first = std::string_view(first).substr(0, end);
    std::size_t bytes = 0;
    if (!std::all_of(entries.begin(), entries.end(), [&](const Entry& entry) {
          return StartsIgnoringCase(entry.Name, start_of_first, bytes);
        }))
      break;
    shared = end;
  }
  std::size_t part_bytes = 0;
  StartsIgnoringCase(first, part, part_bytes);
  if (shared > part_bytes) {
    completion.Insert = first.substr(0, shared);
    return completion;
  }
  completion.Replace = 0;
  for (const Entry& entry : entries)
    completion.Choices.push_back(entry.Name + (entry.Folder ? std::string(1, separator) : ""));
  return completion;
}

}  // namespace host
