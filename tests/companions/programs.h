#pragma once

#include <ostream>
#include <vector>

/// A companion program of this build: its name, its path, and what its version line says after
/// the version ("" when nothing).
struct CompanionProgram {
  const char* Name;
  const char* Path;
  const char* VersionDetail;
};

/// Every companion program this build has (tests/companions/CMakeLists.txt lists them).
std::vector<CompanionProgram> CompanionPrograms();

/// A program as a test's parameter is shown: its name.
inline void PrintTo(const CompanionProgram& program, std::ostream* out) {
  *out << program.Name;
}
