#pragma once

#include <string>
#include <vector>

namespace batch {

/// The folders the batch makes (the output folder, a tile folder, the cache folder and the
/// folders above them that were missing), each removed again at the end when it holds nothing:
/// a batch that made nothing there leaves no empty folder behind.
class MadeFolders {
 public:
  MadeFolders() = default;
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  ~MadeFolders();

  /// Makes the folder `folder` with every folder above it that is missing; "" or why it cannot.
  std::string Make(const std::string& folder);

 private:
  std::vector<std::string> made_;  // in the order they were made, the outermost first
};

/// The batch's own folder in the output folder, `.orolift-batch-PID`, which holds the scratch
/// folders of the conversions; removed, with all that is left in it, when this goes.
class WorkFolder {
 public:
  /// Makes it in the output folder `out` (absolute), which the user named `shown`; a folder
  /// that cannot be made ends the batch (a Problem of wrong usage).
  WorkFolder(const std::string& out, const std::string& shown);
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  ~WorkFolder();

  /// Its absolute path.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

/// `path` made absolute, as the children are given it (they run in other folders).
std::string Absolute(const std::string& path);

}  // namespace batch
