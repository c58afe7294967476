#pragma once

namespace locate {

/// orolift-locate with the command line `argc`, `argv`: tells where the place or the cell named
/// lies and returns the exit status.
int RunLocate(int argc, char** argv);

}  // namespace locate
