#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace companion {

/// Whether the file name `name` matches `pattern`, in which "*" stands for any run of
/// characters and "?" for one, letters of ASCII in either case as Windows compares names.
bool MatchesPattern(std::string_view name, std::string_view pattern);

/// The names `names` (UTF-8) with each whose last part holds "*" or "?" replaced by the names of
/// the files of its folder that the part matches, in the order of their names, each written with
/// the folder as it was given. Returns false, with the pattern in `unmatched`, when one matches
/// no file.
bool ExpandEveryPattern(std::vector<std::string>& names, std::string& unmatched);

/// ExpandEveryPattern on Windows, where no shell expands the patterns of a command line and
/// every program does so itself; elsewhere the shell has done it, and the names stay.
bool ExpandPatterns(std::vector<std::string>& names, std::string& unmatched);

/// ExpandPatterns; a pattern that matches no file ends the program, naming it.
void ExpandPatternsOrFail(std::vector<std::string>& names);

}  // namespace companion
