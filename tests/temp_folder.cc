/*
 * Gives a test a current folder of its own, saving the old one so that the destructor can return
 * there before deleting.
 */
#include "tests/temp_folder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder() {
  // A fresh name by trial, on every system (Windows has no mkdtemp).
  std::random_device seed;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  // Attempts 0 to 99 each try one name; path_ stays empty until a folder is made.
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot make a temporary folder");
    std::filesystem::path candidate = base / ("orolift-" + std::to_string(seed()));
    if (std::filesystem::create_directory(candidate)) path_ = candidate;
  }
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Put(const std::string& name, const std::string& bytes) const {
  // A name such as "a/b.txt" needs the folder a first, as ofstream makes none.
  std::filesystem::create_directories((path_ / name).parent_path());
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string TempFolder::Get(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream bytes;
  // A missing file leaves the stream failed, so nothing is copied and the result is empty.
  bytes << in.rdbuf();
  return bytes.str();
}
