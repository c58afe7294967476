#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace check {

/// Whether `text` is a plain number as a designer writes one: an optional sign and digits with
/// at most one decimal point (at least one digit), blanks and tabs around them. The converter
/// reads much else as well ("abc" as 0, "1 2" as 12, "&H10" as 16, "1e2" as 100).
bool IsPlainNumber(std::string_view text);

/// `text` without the comma at its end: the texts the converter cuts up to and including the
/// comma that ends their number.
std::string_view WithoutEndComma(std::string_view text);

/// `text` without the blanks and tabs around it.
std::string_view Trimmed(std::string_view text);

/// The numeric value of `text` as the converter stores it, or nothing where the converter would
/// end the run (a number out of range).
std::optional<float> ValueOf(std::string_view text);

/// `text` in double quotes, a double quote, a backslash and every byte that is not printable
/// ASCII escaped ("\"", "\\", "\x0A"), so that a message stays on one line of ASCII.
std::string Quoted(std::string_view text);

/// The shortest text that reads back as `v`: "12", "0.5", "-32768", "1e+07".
std::string ValueText(float v);

/// `count` and `noun` with an "s" when `count` is not 1: "1 line", "3 lines".
std::string Counted(long count, std::string_view noun);

}  // namespace check
