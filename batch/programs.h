#pragma once

#include <optional>
#include <string>

namespace batch {

/// Finds the program `name` that the batch starts: `named` when given (from the command line),
/// else the one the environment variable `variable` names, else the one beside the batch's own
/// program (where the build puts every program, and where they are installed), else the one
/// on the PATH.
/// Returns its absolute path, or "" when there is none; `tried` says where it looked.
std::string FindProgram(const std::optional<std::string>& named, const char* variable,
                        const std::string& name, std::string& tried);

/// Notes how the batch was started (its `argv[0]`), for systems that do not tell a process
/// where its program is.
void NoteProgramName(const char* argv0);

/// The folder of the batch's own program, or "" when it is not known.
std::string OwnFolder();

}  // namespace batch
