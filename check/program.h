#pragma once

namespace check {

/// orolift-check with the command line `argc`, `argv`: checks every file named, writes the
/// findings and returns the exit status.
int RunCheck(int argc, char** argv);

}  // namespace check
