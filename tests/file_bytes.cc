/*
 * Reads and writes whole files in binary mode, so CR LF bytes pass unchanged; a folder creation
 * error is put in `error`, not thrown.
 */
#include "tests/file_bytes.h"

#include <fstream>
#include <sstream>

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream(path, std::ios::binary) << bytes;
}
