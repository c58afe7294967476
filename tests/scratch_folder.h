#pragma once

#include <filesystem>
#include <string>

/// A new, empty folder under the system's temporary folder, named "orolift-`tag`-" and a
/// number; the one way every test and fuzz target makes a folder to work in. Throws when none
/// can be made.
std::filesystem::path MakeScratchFolder(const std::string& tag);

/// A scratch folder that a test works in: it becomes the current folder while the object lives
/// and is removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  /// Writes `bytes` to the file `name` in the folder.
  void Put(const std::string& name, const std::string& bytes) const;
  /// The bytes of the file `name` in the folder, or "" when there is none.
  std::string Get(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};
