#pragma once

namespace view {

/// orolift-view with the command line `argc`, `argv`: draws the file named and returns the exit
/// status.
int RunView(int argc, char** argv);

}  // namespace view
