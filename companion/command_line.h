#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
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

/// The usage line of `app`'s help ("Usage: orolift-view [OPTIONS] FILE").
std::string UsageLine(const CLI::App& app);

}  // namespace companion
