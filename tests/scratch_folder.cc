/*
 * Makes freshly named folders under the system's temporary folder and keeps the process inside one
 * while a TempFolder lives; the current folder is process-wide, so nested objects must end in
 * reverse order.
 */
#include "tests/scratch_folder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tests/file_bytes.h"

std::filesystem::path MakeScratchFolder(const std::string& tag) {
  // A fresh name by trial, on every system (Windows has no mkdtemp).
  static std::mt19937_64 numbers{std::random_device{}()};
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("orolift-" + tag + "-" + std::to_string(numbers()));
    // False means the name already exists, so another number is tried; other failures throw at
    // once.
    if (std::filesystem::create_directory(candidate)) return candidate;
  }
  throw std::runtime_error("cannot make a scratch folder under " + base.string());
}

TempFolder::TempFolder() : path_(MakeScratchFolder("test")) {
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Leaves before removing, as Windows does not delete a process's current folder.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Put(const std::string& name, const std::string& bytes) const {
  WriteFileBytes(path_ / name, bytes);
}

std::string TempFolder::Get(const std::string& name) const {
  return ReadFileBytes(path_ / name);
}
