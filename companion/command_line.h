#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace companion {

/// The command line of the companion program `name`, read by CLI11: the program declares its
/// options on it; `--help` and `--version` (the project's version, and `version_detail` after
/// it when given, such as the library a program stands on) are there already, as in every
/// companion. `description` opens the help and `footer` ends it (the exit statuses).
std::unique_ptr<CLI::App> NewCommandLine(const std::string& name, const std::string& description,
                                         const std::string& footer,
                                         const std::string& version_detail = "");

/// Reads `args` (the arguments after the program's name) into the options of `app`. Returns
/// the exit status when the program ends here: 0 after `--help` or `--version`, written to
/// `out`; 2 after a wrong command line, with what is wrong, the usage line and a hint at
/// `--help` written to `err`. Returns nothing when the program goes on.
std::optional<int> ReadCommandLine(CLI::App& app, const std::vector<std::string>& args,
                                   std::ostream& out, std::ostream& err);

/// ReadCommandLine of the program's own `argc` and `argv`, in UTF-8 on every system
/// (ProgramArguments).
std::optional<int> ReadCommandLine(CLI::App& app, int argc, char** argv, std::ostream& out,
                                   std::ostream& err);

/// Adds to `app`, in `group`, the option `name` whose value `read` takes into `into` (the type
/// of a value: `type`); a value it cannot take is wrong usage: "--name: VALUE `wrong`". `read`
/// gives an optional of the value. An option given again adds to `into` when it is a list, and
/// replaces it otherwise.
template <typename T, typename Read>
CLI::Option* AddValueOption(CLI::App& app, const char* group, const char* name, const char* type,
                            T& into, Read read, std::string wrong, const std::string& description) {
  CLI::Validator check(
      [read, wrong](std::string& value) {
        return read(value) ? "" : (value.empty() ? "an empty name" : value) + " " + wrong;
      },
      "");
  auto take = [&into, read](const std::vector<std::string>& values) {
    for (const std::string& value : values) {
      if constexpr (requires { into.push_back(*read(value)); })
        into.push_back(*read(value));
      else
        into = *read(value);
    }
  };
  return app.add_option_function<std::vector<std::string>>(name, take, description)
      ->type_name(type)
      ->expected(1)
      ->allow_extra_args(false)
      ->take_all()
      ->check(check)
      ->group(group);
}

/// The name of a file or folder, which cannot be empty: `name`, or nothing when it is.
inline std::optional<std::string> NameGiven(std::string_view name) {
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

/// The most pieces of work at once that -j takes.
constexpr int kMostJobs = 1024;

/// The count of -j: a whole number from 1 to kMostJobs.
std::optional<int> JobCount(std::string_view text);

/// What -j says of a count it cannot take.
inline std::string WrongJobCount() {
  return "is not a whole number from 1 to " + std::to_string(kMostJobs);
}

/// The usage line of `app`'s help ("Usage: orolift-view [OPTIONS] FILE").
std::string UsageLine(const CLI::App& app);

}  // namespace companion
