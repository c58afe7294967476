/*
 * Hands out numbered output names that are free whatever their letter case. Read fills the set
 * from the folder, and Claim adds what it picks, so that a later claim passes it over.
 */
#include "batch/output_names.h"

#include <filesystem>
#include <vector>

#include "base/texts.h"
#include "companion/file_names.h"
#include "host/names.h"

namespace batch {

namespace {

std::string Lowered(std::string_view name) {
  return LowerCase(name);
}

}  // namespace

std::string SeriesName(std::string_view stem, int number, std::string_view extension) {
  std::string name(stem);
  if (number > 0) name += std::to_string(number);
  name += extension;
  return name;
}

// Adds to the names already taken; those read before an error stay, though the result is then
// false.
bool NameBook::Read(const std::string& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(companion::PathOf(folder), error), end;
       !error && entry != end; entry.increment(error))
    Take(companion::NameOf(entry->path().filename()));
  return !error;
}

void NameBook::Take(std::string_view name) {
  taken_.insert(Lowered(name));
}

bool NameBook::Taken(std::string_view name) const {
  return taken_.count(Lowered(name)) > 0;
}

std::optional<int> NameBook::Claim(std::string_view stem,
                                   std::initializer_list<std::string_view> extensions, int from) {
  // A number must be free with every extension: a taken LAKES1.TMP rules out 1 for .ASM and .TMP
  // together, even when LAKES1.ASM is free.
  for (int number = from; number <= kLastSeriesNumber; ++number) {
    bool free = true;
    for (std::string_view extension : extensions)
      free = free && !Taken(SeriesName(stem, number, extension));
    if (!free) continue;
    for (std::string_view extension : extensions) Take(SeriesName(stem, number, extension));
    return number;
  }
  return std::nullopt;
}

}  // namespace batch
