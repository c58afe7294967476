/*
 * Keeps a small file system in one static store and serves the files layer from it. Resolve turns
 * a name into a path, Open finds or makes the node under that path and hands out an index into the
 * table of open files, and reads and writes reach the node's bytes through that index. Bytes are
 * shared between nodes, mappings and the kept layout, and copied just before a write. Operations
 * that can fail on purpose first pass through a counter, so adding or reordering a counted call
 * shifts which operation FailCall hits. Nothing here locks, so calls must not overlap.
 */
#include "host/files_memory.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/files.h"
#include "host/names.h"
#include "host/unicode.h"

namespace host {

namespace {

// One entry of the tree. `Bytes` is null for a folder, so code must test `Folder` before it
// dereferences them.
struct Node {
  bool Folder = false;
  // Shared so that a mapping or the kept layout can hold the same string; its use count is what
  // tells Writable to copy first.
  std::shared_ptr<std::string> Bytes;
  std::uint64_t Inode = 0;
};

// A slot of the table of open files. Holding the node itself, not its path, lets reading and
// writing go on after Remove has taken the path away, as with an unlinked file on POSIX.
struct OpenFile {
  std::shared_ptr<Node> Of;
  std::size_t Position = 0;
  bool InUse = false;
};

struct Memory {
  std::map<std::string, std::shared_ptr<Node>> Nodes;  // by path from the root, "/" for it
  // Nodes by value, so that giving a live node other bytes leaves the kept one pointing at the old
  // ones.
  std::map<std::string, Node> Kept;
  // A file's `Handle` is its index here, so slots are reused but not moved while files are open.
  std::vector<OpenFile> Open;
  // Each entry keeps a mapping's bytes alive, even when the file is written, removed or closed
  // meanwhile.
  std::vector<std::shared_ptr<std::string>> Mappings;
  std::vector<memory::Call> Calls;
  // The root has 1. Neither Reset nor RestoreLayout sets this back, so a newly made file does not
  // get the key of an earlier one.
  std::uint64_t NextInode = 2;
  long FailAt = 0;  // the number of the call that fails, counted in `Calls`; 0 for none
  int FailWith = 0;
};

// The store is made at its first use with the root already in it, as Open looks up the parent
// folder before it creates a file.
Memory& Store() {
  static Memory files = [] {
    Memory made;
    made.Nodes["/"] = std::make_shared<Node>(Node{true, nullptr, 1});
    return made;
  }();
  return files;
}

// Counts a call of `kind`; its failure number when it is the one planned to fail, else 0.
int Counted(memory::Call kind) {
  // The call is logged before the comparison, so `FailAt` counts from 1 and 0 matches nothing.
  // With `FailAt` 7, the call that brings `Calls` to seven entries fails; the plan is then
  // cleared, so it strikes once.
  Memory& files = Store();
  files.Calls.push_back(kind);
  if (files.FailAt != static_cast<long>(files.Calls.size())) return 0;
  files.FailAt = 0;
  return files.FailWith;
}

// Needs a path from the root: "/a/b" gives "/a", "/a" gives "/", and "/" gives itself, so that
// climbing stops at the root.
std::string Parent(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, std::string_view part) {
  return (folder == "/" ? folder : folder + "/") + std::string(part);
}

std::shared_ptr<Node> Find(const std::string& path) {
  auto found = Store().Nodes.find(path);
  return found == Store().Nodes.end() ? nullptr : found->second;
}

// The entry of `folder` named `part` but for letter case, the first in byte order, or "".
std::string FindIgnoringCase(const std::string& folder, std::string_view part) {
  // The entries of a folder lie together in the map, after the folder's own path and "/".
  const std::string prefix = folder == "/" ? folder : folder + "/";
  // Starting at the prefix and leaving at the first path without it visits just this folder's part
  // of the map. For "/tiles" the prefix is "/tiles/", so "/tiles/N49" is compared, while
  // "/tiles/N49/x" is passed over as lying deeper.
  const auto& nodes = Store().Nodes;
  for (auto at = nodes.lower_bound(prefix); at != nodes.end(); ++at) {
    std::string_view path = at->first;
    if (path.compare(0, prefix.size(), prefix) != 0) break;
    std::string_view name = path.substr(prefix.size());
    if (name.empty() || name.find('/') != std::string_view::npos) continue;
    if (SameIgnoringCase(name, part)) return at->first;  // the map is in byte order
  }
  return "";
}

// Makes a path from the root with "." , ".." and empty parts worked out: "tiles//a/../b" becomes
// "/tiles/b". A ".." at the root stays at the root, and an empty path is the root.
std::string Normal(std::string_view path) {
  std::string normal = "/";
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..")
      normal = Parent(normal);
    else if (!part.empty() && part != ".")
      normal = Join(normal, part);
    start = end + 1;
  }
  return normal;
}

// The slot behind a handle, or null when the handle is out of range or its slot was released. The
// pointer goes into a vector, so it must not be kept across an Open, which may grow the table.
OpenFile* Opened(File file) {
  Memory& files = Store();
  if (file.Handle < 0 || static_cast<std::size_t>(file.Handle) >= files.Open.size()) return nullptr;
  OpenFile& open = files.Open[static_cast<std::size_t>(file.Handle)];
  return open.InUse ? &open : nullptr;
}

// The bytes of `node`, its own from now on: bytes shared with a kept layout or a mapping are
// copied before they are written.
std::string& Writable(Node& node) {
  // The other holders keep the old string, so a mapping made earlier does not see the write. A
  // reference to the bytes taken before this call may no longer be the node's.
  if (node.Bytes.use_count() > 1) node.Bytes = std::make_shared<std::string>(*node.Bytes);
  return *node.Bytes;
}

}  // namespace

// Names are taken as UTF-8 when they are, as on a POSIX system.
std::size_t CountCharacters(std::string_view name, std::size_t bytes) {
  return Utf8CharactersIn(name, bytes);
}

// Counts as one call however many parts the name has. It walks the parts from the root, trying the
// exact spelling before the one that ignores letter case, and goes down only through folders.
int Resolve(std::string_view name, std::string& path, bool& exists) {
  exists = false;
  if (int failure = Counted(memory::Call::Resolve)) return failure;
  if (name.empty()) return kBadFileNameOrNumber;
  if (int failure = CheckNameCharacters(name)) return failure;
  // The drive picks nothing: "C:\a" and "a" both lead to "/a".
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);

  // As on a POSIX system: "\" and "/" part the folders, and the current folder is the root.
  std::string folder = "/";
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = start;
    while (end < name.size() && name[end] != '\\' && name[end] != '/') ++end;
    if (end > start) parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  // A name such as "\" or "C:" has no parts and stands for the root.
  if (parts.empty()) {
    path = "/";
    exists = true;
    return 0;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    // The map has no entries for "." and "..", so these are worked out on the path and are not
    // searched for by letter case.
    bool step = parts[i] == "." || parts[i] == "..";
    std::string candidate = step ? Normal(Join(folder, parts[i])) : Join(folder, parts[i]);
    std::shared_ptr<Node> node = Find(candidate);
    if (!node && !step) {
      std::string found = FindIgnoringCase(folder, parts[i]);
      if (!found.empty()) {
        candidate = found;
        node = Find(found);
      }
    }
    // A missing folder on the way is a failure, but a missing last part is not: its path is
    // returned with `exists` false, in the letter case given, for Open to create. With a folder
    // "/SUB", "sub\New.Tmp" gives "/SUB/New.Tmp".
    if (!node && !last) return kPathNotFound;
    if (!last) {
      if (!node->Folder) return kPathNotFound;
      folder = candidate;
    } else {
      exists = node != nullptr;
      path = candidate;
    }
  }
  return 0;
}

// Counts two calls when it gets as far as a file, Open and then Identify, matching the open and
// fstat of the POSIX layer. `file` and `key` are set only on success.
int Open(const std::string& path, Access access, File& file, FileKey& key) {
  if (int failure = Counted(memory::Call::Open)) return failure;
  Memory& files = Store();
  std::shared_ptr<Node> node = Find(path);
  bool created = false;
  if (!node) {
    if (access == Access::Read) return kFileNotFound;
    // Creating needs the parent folder to be there; Open makes no folders itself.
    std::shared_ptr<Node> folder = Find(Parent(path));
    if (!folder || !folder->Folder) return kFileNotFound;
    node = std::make_shared<Node>(Node{false, std::make_shared<std::string>(), files.NextInode++});
    files.Nodes[path] = node;
    created = true;
  }
  if (node->Folder) return kFileAccessError;
  if (int failure = Counted(memory::Call::Identify)) {
    if (created) files.Nodes.erase(path);  // as the POSIX layer takes back what it made
    return failure;
  }
  // The first released slot is taken again, and the table grows only when all are in use.
  auto free = std::find_if(files.Open.begin(), files.Open.end(),
                           [](const OpenFile& open) { return !open.InUse; });
  if (free == files.Open.end()) free = files.Open.insert(free, OpenFile{});
  *free = OpenFile{node, 0, true};
  file.Handle = free - files.Open.begin();
  key = FileKey{1, node->Inode};
  return 0;
}

// The position stays where it was, so a later Write through the same handle fills the gap before
// it with zeros.
int Truncate(File file) {
  if (int failure = Counted(memory::Call::Truncate)) return failure;
  OpenFile* open = Opened(file);
  if (!open) return kFileAccessError;
  Writable(*open->Of).clear();
  return 0;
}

int Read(File file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (int failure = Counted(memory::Call::Read)) return failure;
  OpenFile* open = Opened(file);
  if (!open) return kFileAccessError;
  const std::string& bytes = *open->Of->Bytes;
  if (open->Position < bytes.size()) {
    // Cut to what is left: at position 8 of 10 bytes, a request for 5 gets 2. At or past the end
    // `got` stays 0.
    got = std::min(size, bytes.size() - open->Position);
    std::memcpy(buffer, bytes.data() + open->Position, got);
    open->Position += got;
  }
  return 0;
}

int Write(File file, const char* data, std::size_t size) {
  if (int failure = Counted(memory::Call::Write)) return failure;
  OpenFile* open = Opened(file);
  if (!open) return kFileAccessError;
  std::string& bytes = Writable(*open->Of);
  // The position can lie past the end after a Truncate; the gap is filled first, because `replace`
  // throws when its start is beyond the string.
  if (bytes.size() < open->Position) bytes.resize(open->Position, '\0');
  // Overwrites what is there and appends the rest: 5 bytes written at position 8 of 10 replace 2
  // and leave 13.
  bytes.replace(open->Position, std::min(size, bytes.size() - open->Position), data, size);
  open->Position += size;
  return 0;
}

int Sync(File file) {
  if (int failure = Counted(memory::Call::Sync)) return failure;
  return Opened(file) ? 0 : kFileAccessError;
}

// Not counted, so calling it does not shift the number of a planned failure.
void StartWriteBack(File) {}

bool WritesInBackground() {
  return false;
}

bool ScansInParallel() {
  return false;
}

// Counted as Identify, since the POSIX layer learns the size from fstat too.
int Size(File file, std::uint64_t& size) {
  if (int failure = Counted(memory::Call::Identify)) return failure;
  OpenFile* open = Opened(file);
  if (!open) return kFileAccessError;
  size = open->Of->Bytes->size();
  return 0;
}

int ReadAt(File file, std::uint64_t position, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (int failure = Counted(memory::Call::Read)) return failure;
  OpenFile* open = Opened(file);
  if (!open) return kFileAccessError;
  const std::string& bytes = *open->Of->Bytes;
  // Compared as 64-bit numbers before the narrowing, so a huge position reads nothing. `Position`
  // is left alone here, unlike in Read.
  if (position < bytes.size()) {
    got = std::min(size, static_cast<std::size_t>(bytes.size() - position));
    std::memcpy(buffer, bytes.data() + position, got);
  }
  return 0;
}

// Has no kind of its own and is counted as a Read.
int Rewind(File file) {
  if (int failure = Counted(memory::Call::Read)) return failure;
  OpenFile* open = Opened(file);
  if (!open) return kFileAccessError;
  open->Position = 0;
  return 0;
}

int Close(File& file) {
  if (file.Handle < 0) return 0;
  // The slot is looked up before the handle is cleared. A handle that is already negative returns
  // 0 above without being counted, so closing twice does not shift the planned failure.
  OpenFile* open = Opened(file);
  file.Handle = -1;
  if (!open) return kFileAccessError;
  *open = OpenFile{};  // released, whether the close fails or not, as on POSIX
  return Counted(memory::Call::Close);
}

int Remove(const std::string& path, const FileKey& key) {
  if (int failure = Counted(memory::Call::Remove)) return failure;
  std::shared_ptr<Node> node = Find(path);
  // A file already gone counts as removed.
  if (!node) return 0;
  if (node->Folder || !(FileKey{1, node->Inode} == key)) return kFileAccessError;
  Store().Nodes.erase(path);
  return 0;
}

int Map(File file, Mapping& mapping) {
  mapping = Mapping{};
  if (int failure = Counted(memory::Call::Map)) return failure;
  OpenFile* open = Opened(file);
  if (!open) return kFileAccessError;
  if (open->Of->Bytes->empty()) return 0;
  Memory& files = Store();
  // An empty file has returned before this, with null `Data` and handle -1, and takes no entry.
  // For others this second owner makes a later write copy the bytes, so `Data` stays valid until
  // Unmap.
  files.Mappings.push_back(open->Of->Bytes);
  mapping.Data = reinterpret_cast<const unsigned char*>(open->Of->Bytes->data());
  mapping.Size = open->Of->Bytes->size();
  mapping.Handle = static_cast<std::intptr_t>(files.Mappings.size() - 1);
  return 0;
}

// Counted as the map that it stands in for where the line reading looks at a whole file.
int Holds(File file, std::uint64_t from, char byte, bool& found) {
  found = false;
  if (int failure = Counted(memory::Call::Map)) return failure;
  OpenFile* open = Opened(file);
  if (!open) return kFileAccessError;
  const std::string& bytes = *open->Of->Bytes;
  found =
      from < bytes.size() && bytes.find(byte, static_cast<std::size_t>(from)) != std::string::npos;
  return 0;
}

void Unmap(Mapping& mapping) {
  // Entries are emptied in place, so that the handles of other mappings keep their meaning, and
  // only empty ones at the end are dropped. Of mappings 0, 1 and 2, unmapping 1 leaves a hole;
  // unmapping 2 then drops both.
  Memory& files = Store();
  if (mapping.Handle >= 0 && static_cast<std::size_t>(mapping.Handle) < files.Mappings.size())
    files.Mappings[static_cast<std::size_t>(mapping.Handle)].reset();
  while (!files.Mappings.empty() && !files.Mappings.back()) files.Mappings.pop_back();
  mapping = Mapping{};
}

namespace memory {

const char* CallName(Call call) {
  switch (call) {
    case Call::Resolve:
      return "resolve";
    case Call::Open:
      return "open";
    case Call::Identify:
      return "identify";
    case Call::Read:
      return "read";
    case Call::Write:
      return "write";
    case Call::Truncate:
      return "truncate";
    case Call::Sync:
      return "sync";
    case Call::Close:
      return "close";
    case Call::Map:
      return "map";
    case Call::Remove:
      return "remove";
  }
  return "call";
}

// "Not found" numbers are absent, as they follow from the layout and need no planned failure. An
// open can fill the disk because it may create a file.
std::vector<int> FailuresOf(Call call) {
  switch (call) {
    case Call::Resolve:  // a folder that cannot be read
      return {kAccessDenied, kTooManyFiles, kDeviceError, kFileAccessError};
    case Call::Open:
      return {kAccessDenied, kTooManyFiles, kDiskFull, kDeviceError, kFileAccessError};
    case Call::Identify:
    case Call::Read:
      return {kDeviceError, kFileAccessError};
    case Call::Write:
    case Call::Sync:
    case Call::Close:
      return {kDiskFull, kDeviceError, kFileAccessError};
    case Call::Truncate:
    case Call::Remove:
      return {kAccessDenied, kDeviceError, kFileAccessError};
    case Call::Map:
      return {kAccessDenied, kTooManyFiles, kFileAccessError};
  }
  return {};
}

// The kept layout stays, so RestoreLayout still works afterwards.
void Reset() {
  Memory& files = Store();
  files.Nodes.clear();
  files.Nodes["/"] = std::make_shared<Node>(Node{true, nullptr, 1});
  files.Open.clear();
  files.Mappings.clear();
  files.Calls.clear();
  files.FailAt = 0;
}

void MakeFolder(std::string_view path) {
  // Climbs from the folder itself until it meets an entry that exists. With "/a" there, "a/b/c"
  // makes "/a/b/c", then "/a/b", and stops.
  std::string folder = Normal(path);
  for (std::string at = folder; !Find(at); at = Parent(at))
    Store().Nodes[at] = std::make_shared<Node>(Node{true, nullptr, Store().NextInode++});
}

void PutFile(std::string_view path, std::string_view bytes) {
  std::string at = Normal(path);
  MakeFolder(Parent(at));
  // An existing file keeps its node and so its key, and only its bytes are exchanged: files open
  // on it read the new ones, while mappings and the kept layout hold on to the old.
  std::shared_ptr<Node>& node = Store().Nodes[at];
  if (!node) node = std::make_shared<Node>(Node{false, nullptr, Store().NextInode++});
  node->Bytes = std::make_shared<std::string>(bytes);
}

bool GetFile(std::string_view path, std::string& bytes) {
  std::shared_ptr<Node> node = Find(Normal(path));
  if (!node || node->Folder) return false;
  bytes = *node->Bytes;
  return true;
}

std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> all;
  for (const auto& [path, node] : host::Store().Nodes)
    if (!node->Folder) all[path.substr(1)] = *node->Bytes;
  return all;
}

// Copying the nodes adds an owner to each file's bytes, which makes the first write after this
// copy them.
void KeepLayout() {
  Memory& files = Store();
  files.Kept.clear();
  for (const auto& [path, node] : files.Nodes) files.Kept[path] = *node;
}

void RestoreLayout() {
  Memory& files = Store();
  // What a run left as it was stays; what it made, changed or removed is laid out again.
  for (auto at = files.Nodes.begin(); at != files.Nodes.end();) {
    // Comparing the pointers to the bytes is enough, because a write to kept bytes has moved the
    // node to a string of its own. A node that an open file still holds has a use count above 1
    // and is laid out anew.
    auto kept = files.Kept.find(at->first);
    const Node& now = *at->second;
    bool as_kept = kept != files.Kept.end() && now.Folder == kept->second.Folder &&
                   now.Bytes == kept->second.Bytes && now.Inode == kept->second.Inode &&
                   at->second.use_count() == 1;
    at = as_kept ? std::next(at) : files.Nodes.erase(at);
  }
  for (const auto& [path, node] : files.Kept)
    if (!files.Nodes.count(path)) files.Nodes[path] = std::make_shared<Node>(node);
  files.Open.clear();
  files.Mappings.clear();
  files.Calls.clear();
  files.FailAt = 0;
}

// A path from the root is looked up as it is, any other goes through Normal. Bytes are compared by
// pointer, so a file rewritten with equal contents does not count as kept.
bool AsKept(std::string_view path) {
  std::string at = path.substr(0, 1) == "/" ? std::string(path) : Normal(path);
  std::shared_ptr<Node> node = Find(at);
  auto kept = Store().Kept.find(at);
  return node && kept != Store().Kept.end() && node->Bytes == kept->second.Bytes &&
         node->Inode == kept->second.Inode;
}

const std::vector<Call>& CallsMade() {
  return host::Store().Calls;
}

void FailCall(long k, int number) {
  Memory& files = Store();
  // With 5 calls made, `k` = 2 sets 7, the second call from now. A new plan replaces one still
  // waiting.
  files.FailAt = static_cast<long>(files.Calls.size()) + k;
  files.FailWith = number;
}

// Released slots stay in the table, so its size would count too many.
int OpenFiles() {
  const Memory& files = Store();
  return static_cast<int>(std::count_if(files.Open.begin(), files.Open.end(),
                                        [](const OpenFile& open) { return open.InUse; }));
}

}  // namespace memory

}  // namespace host
