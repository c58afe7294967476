#pragma once

#include <string>
#include <string_view>

namespace companion {

/// The English text of the converter's failure `number` (host/failure_numbers.h), as a user of
/// a command-line tool reads it: "no such file", "disk full".
std::string_view EnglishFailureText(int number);

/// What failure `number` says about the file `path`: "LAKES.LWM: no such file".
std::string FailureAbout(std::string_view path, int number);

}  // namespace companion
