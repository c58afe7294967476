#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/names.h"

namespace host {

// Names are handed to Windows as they are: drive letters and "\" are its own, and its file
// systems already ignore letter case. A name's bytes are read in the OEM code page, the code
// page of the DOS console that the program's texts are made of and in which FAT keeps its
// short names.

constexpr DWORD kDiskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, not in every SDK

static int FailureOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_USER_MAPPED_FILE:
      return kAccessDenied;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
      return kDiskFull;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return kDeviceError;
    case ERROR_NOT_READY:
      return kDiskNotReady;
    case ERROR_UNRECOGNIZED_MEDIA:
      return kMediumError;
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return kPathNotFound;
    case ERROR_INVALID_NAME:
      return kBadFileName;
    default:
      return kFileAccessError;
  }
}

static int LastFailure() {
  return FailureOf(GetLastError());
}

static HANDLE HandleOf(File file) {
  return reinterpret_cast<HANDLE>(file.Handle);
}

// The name in UTF-16 for the system's calls; false when its bytes are no text of the code page.
static bool WideName(std::string_view name, std::wstring& wide) {
  wide.clear();
  if (name.empty()) return true;
  int size = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, name.data(),
                                 static_cast<int>(name.size()), nullptr, 0);
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                      wide.data(), size);
  return true;
}

// Names here are bytes of the DOS code page, one byte a character.
std::size_t CountCharacters(std::string_view, std::size_t bytes) {
  return bytes;
}

int Resolve(std::string_view name, std::string& path, bool& exists) {
  exists = false;
  if (name.empty()) return kBadFileNameOrNumber;
  if (int failure = CheckNameCharacters(name)) return failure;
  std::wstring wide;
  if (!WideName(name, wide)) return kBadFileName;
  if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
    exists = true;
  } else if (DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    return FailureOf(error);
  }
  path.assign(name);
  return 0;
}

static bool IsFolder(const std::wstring& wide) {
  DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static int Identify(File file, FileKey& key);

int Open(const std::string& path, Access access, File& file, FileKey& key) {
  std::wstring wide;
  if (!WideName(path, wide)) return kBadFileName;
  // Other channels and other programs may read and write the same file: conflicts between
  // channels are the program's own business, decided by the file's key. Deleting a file that
  // is open is refused, as Windows programs do (and a pending deletion would keep its folder).
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD rights = access == Access::Write ? GENERIC_WRITE : GENERIC_READ;
  DWORD disposition = access == Access::Read ? OPEN_EXISTING : OPEN_ALWAYS;
  HANDLE handle = CreateFileW(wide.c_str(), rights, share, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return IsFolder(wide) ? kFileAccessError
                          : FailureOf(error);  // a folder cannot be opened as a file
  }
  file.Handle = reinterpret_cast<std::intptr_t>(handle);
  if (int failure = Identify(file, key)) {
    Close(file);
    return failure;
  }
  return 0;
}

static bool IsDiskFile(File file) {
  return GetFileType(HandleOf(file)) == FILE_TYPE_DISK;
}

// Which file `file` is: its volume and file index.
static int Identify(File file, FileKey& key) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(HandleOf(file), &info)) {
    key.Device = info.dwVolumeSerialNumber;
    key.Inode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return 0;
  }
  if (IsDiskFile(file)) return LastFailure();
  // A device (NUL, CON) has no file index; each opening of it stands for itself.
  key.Device = ~std::uint64_t{0};
  key.Inode = static_cast<std::uint64_t>(file.Handle);
  return 0;
}

int Truncate(File file) {
  if (!IsDiskFile(file)) return 0;  // a device keeps its bytes
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(HandleOf(file), start, nullptr, FILE_BEGIN)) return LastFailure();
  return SetEndOfFile(HandleOf(file)) ? 0 : LastFailure();
}

int Read(File file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  DWORD asked = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD read = 0;
  if (!ReadFile(HandleOf(file), buffer, asked, &read, nullptr)) {
    DWORD error = GetLastError();
    return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE ? 0 : FailureOf(error);
  }
  got = read;
  return 0;
}

int Write(File file, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD asked = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD put = 0;
    if (!WriteFile(HandleOf(file), data, asked, &put, nullptr)) return LastFailure();
    if (put == 0) return kDiskFull;
    data += put;
    size -= put;
  }
  return 0;
}

int Sync(File file) {
  if (!IsDiskFile(file)) return 0;  // a device has no disk
  return FlushFileBuffers(HandleOf(file)) ? 0 : LastFailure();
}

bool WritesInBackground() {
  return false;
}

bool ScansInParallel() {
  return true;
}

int Size(File file, std::uint64_t& size) {
  if (!IsDiskFile(file)) return kFileAccessError;
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(HandleOf(file), &bytes)) return LastFailure();
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return 0;
}

int ReadAt(File file, std::uint64_t position, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  DWORD asked = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD read = 0;
  if (!ReadFile(HandleOf(file), buffer, asked, &read, &at)) {
    DWORD error = GetLastError();
    return error == ERROR_HANDLE_EOF ? 0 : FailureOf(error);
  }
  got = read;
  return 0;
}

int Rewind(File file) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(HandleOf(file), start, nullptr, FILE_BEGIN) ? 0 : LastFailure();
}

void StartWriteBack(File) {
  // The system writes back on its own; the Sync at the end waits for what is left.
}

int Remove(const std::string& path, const FileKey& key) {
  std::wstring wide;
  if (!WideName(path, wide)) return kBadFileName;
  // The file is opened for deletion and marked by its handle, so that it is the one whose key
  // was compared that goes.
  HANDLE handle = CreateFileW(wide.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : FailureOf(error);
  }
  File file{reinterpret_cast<std::intptr_t>(handle)};
  FileKey found;
  int failure = Identify(file, found);
  if (failure == 0 && !(found == key)) failure = kFileAccessError;  // not the file of this run
  FILE_DISPOSITION_INFO dispose{TRUE};
  if (failure == 0 &&
      !SetFileInformationByHandle(handle, FileDispositionInfo, &dispose, sizeof dispose))
    failure = LastFailure();
  CloseHandle(handle);
  return failure;
}

int Close(File& file) {
  if (file.Handle == -1) return 0;
  bool closed = CloseHandle(HandleOf(file));
  file.Handle = -1;
  return closed ? 0 : LastFailure();
}

// The bytes that Holds reads at once.
constexpr std::size_t kHoldsWindow = 1 << 16;

int Holds(File file, std::uint64_t from, char byte, bool& found) {
  found = false;
  if (!IsDiskFile(file)) return kFileAccessError;
  // A read at a place moves the file's own place here: it is put back after.
  LARGE_INTEGER none{}, place{};
  if (!SetFilePointerEx(HandleOf(file), none, &place, FILE_CURRENT)) return LastFailure();
  std::vector<char> window(kHoldsWindow);
  int failure = 0;
  for (std::uint64_t at = from;;) {
    std::size_t got = 0;
    failure = ReadAt(file, at, window.data(), window.size(), got);
    if (failure != 0 || got == 0) break;
    if (std::memchr(window.data(), byte, got)) {
      found = true;
      break;
    }
    at += got;
  }
  if (!SetFilePointerEx(HandleOf(file), place, nullptr, FILE_BEGIN) && failure == 0)
    failure = LastFailure();
  return failure;
}

int Map(File file, Mapping& mapping) {
  mapping = Mapping{};
  if (!IsDiskFile(file)) return kFileAccessError;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(HandleOf(file), &size)) return LastFailure();
  if (size.QuadPart == 0) return 0;
  HANDLE section = CreateFileMappingW(HandleOf(file), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (section == nullptr) return LastFailure();
  void* data = MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0);
  if (data == nullptr) {
    int failure = LastFailure();
    CloseHandle(section);
    return failure;
  }
  mapping.Data = static_cast<const unsigned char*>(data);
  mapping.Size = static_cast<std::size_t>(size.QuadPart);
  mapping.Handle = reinterpret_cast<std::intptr_t>(section);
  return 0;
}

void Unmap(Mapping& mapping) {
  if (mapping.Data) UnmapViewOfFile(mapping.Data);
  if (mapping.Handle != -1) CloseHandle(reinterpret_cast<HANDLE>(mapping.Handle));
  mapping = Mapping{};
}

}  // namespace host
