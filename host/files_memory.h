#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The files layer in memory: a third implementation of host/files.h, linked in place of the
// system's in the fuzz targets and the fault test. Folders and files are a map of paths to
// bytes, with the same name resolution (letter case ignored), file keys, mappings and failure
// numbers as the POSIX layer. Paths are POSIX paths from the root "/", which is also the
// current folder. Any call of the layer can be made to fail on purpose.

namespace host::memory {

/// The kinds of call of the files layer, each of which can be made to fail.
enum class Call { Resolve, Open, Identify, Read, Write, Truncate, Sync, Close, Map, Remove };

/// The name of `call` for messages ("open", "write").
const char* CallName(Call call);

/// The failure numbers that a call of `call`'s kind can give on the POSIX layer.
std::vector<int> FailuresOf(Call call);

/// Forgets every file and folder, every open file and every planned failure; the root stays.
void Reset();

/// Writes `bytes` to the file `path` ("tiles/N49E007.DEM"), making its folders as needed.
void PutFile(std::string_view path, std::string_view bytes);

/// Makes the folder `path` and those above it.
void MakeFolder(std::string_view path);

/// Whether there is a file `path`; its bytes then in `bytes`.
bool GetFile(std::string_view path, std::string& bytes);

/// Every file with its bytes, by path without the leading "/".
std::map<std::string, std::string> Files();

/// Keeps the files and folders as they are now, to be laid out again by `RestoreLayout`: a tile
/// set laid out once serves many runs. Bytes are shared, not copied, until a run writes them.
void KeepLayout();
void RestoreLayout();

/// Whether the file `path` is there with the very bytes that the kept layout gave it: nothing
/// has written them since.
bool AsKept(std::string_view path);

/// The calls made since the last Reset or RestoreLayout, in order.
const std::vector<Call>& CallsMade();

/// Makes the `k`-th call from now (1 the next one), of any kind, fail with `number`.
void FailCall(long k, int number);

/// How many files are open now.
int OpenFiles();

}  // namespace host::memory
