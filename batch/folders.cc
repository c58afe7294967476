/*
 * Makes the folders a batch writes in and clears them up again. MadeFolders records which folders
 * were missing before it made them, and its destructor removes those still empty; WorkFolder
 * removes its folder with everything in it.
 */
#include "batch/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "companion/exit_status.h"
#include "companion/problem.h"

namespace batch {

namespace fs = std::filesystem;

MadeFolders::~MadeFolders() {
  // Innermost first, so that a parent can become empty in its turn: out/tiles goes before out.
  for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
    std::error_code error;
    if (!fs::is_empty(*folder, error) || error) continue;  // it holds what the batch made
    if (!fs::remove(*folder, error))
      companion::Complain("orolift-batch",
                          "the empty folder " + *folder + " cannot be removed: " + error.message());
  }
}

std::string MadeFolders::Make(const std::string& folder) {
  // The folders that are missing, from the innermost out.
  std::vector<std::string> missing;
  std::error_code error;
  // With nothing there yet, "out/tiles/" gives out/tiles and then out, and the empty parent of
  // "out" ends the walk.
  for (fs::path at = fs::path(folder).lexically_normal(); !at.empty() && !fs::exists(at, error);
       at = at.parent_path()) {
    if (at.filename().empty()) at = at.parent_path();  // "out/" is "out"
    missing.push_back(at.string());
    // The root is its own parent, so the walk would not end there by itself.
    if (at == at.parent_path()) break;
  }
  fs::create_directories(folder, error);
  if (error) return error.message();
  made_.insert(made_.end(), missing.rbegin(), missing.rend());
  return "";
}

WorkFolder::WorkFolder(const std::string& out, const std::string& shown)
    : path_(out + "/.orolift-batch-" + std::to_string(getpid())) {
  // Making the folder is also the test that the output folder can be written.
  if (mkdir(path_.c_str(), 0700) != 0) {
    std::string why = std::strerror(errno);
    path_.clear();
    companion::Fail("--out " + shown + ": the folder cannot be written: " + why,
                    companion::kWrongUsage);
  }
}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  std::error_code error;
  fs::remove_all(path_, error);
  if (error)
    companion::Complain("orolift-batch",
                        "its folder " + path_ + " cannot be removed: " + error.message());
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  // If the current folder cannot be found out, the path stays as given, only normalized.
  return (error ? fs::path(path) : absolute).lexically_normal().string();
}

}  // namespace batch
