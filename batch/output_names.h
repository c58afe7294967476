#pragma once

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace batch {

/// The highest number of a free name, as in the converter's series OUTPUT1.ASM to OUTPUT98.ASM.
constexpr int kLastSeriesNumber = 98;

/// The name of number `number` of the series of `stem`: LAKES.ASM for 0, LAKES1.ASM for 1.
std::string SeriesName(std::string_view stem, int number, std::string_view extension);

/// The names taken in the output folder, in any letter case (as the converter sees them): the
/// files there and the names handed out since.
class NameBook {
 public:
  /// Reads the names of the folder `folder`; false when it cannot be read.
  bool Read(const std::string& folder);

  /// Takes `name` (in any letter case) as taken.
  void Take(std::string_view name);

  /// Whether `name` is taken, in any letter case.
  bool Taken(std::string_view name) const;

  /// The first number of the series of `stem` from `from` on whose names with every one of
  /// `extensions` are free, and takes those names; nothing when the series has none left.
  std::optional<int> Claim(std::string_view stem,
                           std::initializer_list<std::string_view> extensions, int from = 0);

 private:
  std::set<std::string> taken_;  // lower-cased
};

/// Puts the file `from` under the name `to` in one step and only when no file is there: 0, or
/// EEXIST when `to` is taken, or the number of another error of the system.
int PlaceWithoutReplacing(const std::string& from, const std::string& to);

/// Puts the file `from` under the name `to` in one step, replacing a file of that name: 0, or
/// the number of the error of the system.
int PlaceReplacing(const std::string& from, const std::string& to);

/// Removes the file `path` of the batch's own folder, when it is there; what the system does
/// not let go stays for the removal of that whole folder at the end, which says so.
void Discard(const std::string& path);

}  // namespace batch
