/*
 * Matches file names against patterns and expands a list of names with them. ExpandEveryPattern
 * does the work on every system, looking for patterns only in the last part of a name;
 * ExpandPatterns calls it on Windows alone, and ExpandPatternsOrFail turns its false into a
 * failure of the program.
 */
#include "companion/file_patterns.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "companion/file_names.h"
#include "companion/problem.h"

namespace companion {

namespace {

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool HasPattern(std::string_view part) {
  return part.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // The last "*" seen and where in the name it stood, to go back to when a later part fails.
  std::size_t n = 0, p = 0, star = std::string_view::npos, from = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      from = n;
    } else if (star != std::string_view::npos) {
      // Lets the last "*" take one more character and tries the rest of the pattern again. With
      // "abcbcd" and "a*bcd", the "*" first takes nothing and "bcd" fails at the second "b"; it
      // then takes "b" and at last "bc", after which "bcd" matches to the end.
      p = star + 1;
      n = ++from;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool ExpandEveryPattern(std::vector<std::string>& names, std::string& unmatched) {
  std::vector<std::string> expanded;
  for (const std::string& name : names) {
    // The last part: after the last separator (of either kind on Windows).
#ifdef _WIN32
    const std::size_t cut = name.find_last_of("/\\");
#else
    const std::size_t cut = name.find_last_of('/');
#endif
    const std::string folder = cut == std::string::npos ? "" : name.substr(0, cut + 1);
    const std::string part = cut == std::string::npos ? name : name.substr(cut + 1);
    if (!HasPattern(part)) {
      expanded.push_back(name);
      continue;
    }
    std::vector<std::string> found;
    // A folder that cannot be opened sets error and gives an empty range, so its pattern is
    // reported as unmatched.
    std::error_code error;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(PathOf(folder.empty() ? "." : folder), error)) {
      const std::string entry_name = NameOf(entry.path().filename());
      if (MatchesPattern(entry_name, part)) found.push_back(folder + entry_name);
    }
    if (found.empty()) {
      unmatched = name;
      return false;
    }
    // A directory is listed in no set order.
    std::sort(found.begin(), found.end());
    expanded.insert(expanded.end(), found.begin(), found.end());
  }
  // Replaced only once every pattern has matched, so names is unchanged when false is returned.
  names = std::move(expanded);
  return true;
}

bool ExpandPatterns(std::vector<std::string>& names, std::string& unmatched) {
#ifdef _WIN32
  return ExpandEveryPattern(names, unmatched);
#else
  (void)unmatched;
  (void)names;
  return true;
#endif
}

void ExpandPatternsOrFail(std::vector<std::string>& names) {
  std::string unmatched;
  if (!ExpandPatterns(names, unmatched)) Fail(unmatched + ": no file matches it");
}

}  // namespace companion
