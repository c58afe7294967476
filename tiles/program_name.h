#pragma once

namespace tiles {

/// The program's name, in front of its complaints.
constexpr const char* kProgram = "orolift-tiles";

}  // namespace tiles
