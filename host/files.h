#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/failure_numbers.h"

namespace host {

// Every function here returns 0 on success or the number of the failure that the program
// reports for the system's refusal (host/failure_numbers.h).

/// A file of the operating system, open for one of the program's uses.
struct File {
  std::intptr_t Handle = -1;
};

/// What tells two names of the same file apart from two different files.
struct FileKey {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const FileKey&) const = default;
};

/// Turns the DOS-form `name` (drive, "\" or "/" between folders, any letter case) into a path
/// of this system in `path`, matching each part without regard to letter case. `exists` tells
/// whether an entry of that name (file or folder) is there.
int Resolve(std::string_view name, std::string& path, bool& exists);

enum class Access {
  Read,   ///< an existing file, for reading
  Write,  ///< created when missing; an existing file is left as it is until `Truncate`
  Bytes,  ///< created empty when missing, then for reading
};

/// Opens the file `path` (as Resolve made it) for `access`, and tells which file it is in `key`.
int Open(const std::string& path, Access access, File& file, FileKey& key);
int Truncate(File file);
int Read(File file, char* buffer, std::size_t size, std::size_t& got);
int Write(File file, const char* data, std::size_t size);
/// Puts what was written to `file` on the disk, so that it outlasts a power cut.
int Sync(File file);
/// Lets the system start putting what was written to `file` on the disk now, without waiting
/// for it, so that the `Sync` at the end has little left to wait for.
void StartWriteBack(File file);
int Close(File& file);

/// Whether a file's writes may be made from a thread of their own while the run goes on with
/// its lines. The system's files on POSIX allow it. The files in memory do not: they are one
/// store without locks whose calls are counted in order. Nor do those of Windows, whose
/// interrupt handler closes the file it removes, which no other thread may be writing then.
bool WritesInBackground();

/// Whether a file open for reading may also be read from threads of their own (Size, ReadAt).
/// The system's files allow it; the files in memory do not, whose calls are counted in order,
/// one by one.
bool ScansInParallel();

/// The number of bytes of the file `file` in `size`; a file that is no file on a disk (a pipe,
/// a device) is failure 75.
int Size(File file, std::uint64_t& size);

/// Reads up to `size` bytes of `file` from byte `position` on (counting from 0) into `buffer`;
/// `got` is 0 at its end. Several threads may read one file so at once. The place of the file's
/// own reading (Read) may move meanwhile (it does on Windows): see Rewind.
int ReadAt(File file, std::uint64_t position, char* buffer, std::size_t size, std::size_t& got);

/// Puts the place of the file's own reading back at its first byte, wherever ReadAt has left it.
int Rewind(File file);

/// Removes the file `path`, but only while it is still the file `key`: a file that another run
/// has put under that name in the meantime stays. The file must not be open here.
int Remove(const std::string& path, const FileKey& key);

/// A read-only view of a whole file's bytes; `Data` is null for an empty file.
struct Mapping {
  const unsigned char* Data = nullptr;
  std::size_t Size = 0;
  std::intptr_t Handle = -1;
};

int Map(File file, Mapping& mapping);
void Unmap(Mapping& mapping);

/// Whether the bytes of `file` from byte `from` on (counting from 0) hold `byte`, in `found`: read
/// a window at a time, so that a file of any size needs no more memory than a window, and
/// without moving the place of the file's own reading. A file that is no file on a disk (a pipe)
/// is failure 75, as for Map.
int Holds(File file, std::uint64_t from, char byte, bool& found);

}  // namespace host
