#include "base/channels.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "base/failures.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "host/interrupts.h"

// The writer thread of a text-writing channel. The lines go to the channel's block; once it is
// full, the block is handed to the thread, which writes the blocks handed to it in turn while
// the run fills the next. A few blocks may wait for the thread, so that a write the system
// holds up for a moment does not hold up the run; once they are all taken, the next hand-over
// waits for the oldest to be written. The first block that cannot be written is the last the
// thread writes: the blocks after it are dropped, as the run never filled them. Its failure is
// raised at the next hand-over, at the close, or where the pass awaits its writes (AwaitWrites),
// as though it had come when its block was handed over: the read channel is put back at the
// line it stood at then. The close awaits the blocks, writes the rest itself and syncs the file
// as without the thread. The thread holds back interrupts all its life, so that they come to
// the run's own thread, where a hold keeps them waiting.
struct BlockWriter {
  /// A block handed over, or the room for one.
  struct Block {
    std::unique_ptr<char[]> Bytes;
    std::size_t Room = 0;
    std::size_t Size = 0;
    bool WriteBack = false;  ///< whether to start the file's write-back after the block
    long Line = 0;           ///< the read channel's line as the block was handed over
  };
  static constexpr std::size_t kBlocks = 4;

  std::mutex Lock;
  std::condition_variable Handed;   ///< a block for the thread, or its end
  std::condition_variable Written;  ///< a block handed over is written
  // Under the lock.
  std::size_t First = 0;    ///< the oldest block handed over
  std::size_t Waiting = 0;  ///< how many blocks are handed over and not yet written
  bool Stop = false;        ///< the thread ends once no block waits
  int Failure = 0;          ///< the failure of the first block that could not be written, or 0
  long FailedLine = 0;      ///< that block's Line
  // The blocks from First on are the thread's while they wait, the others the run's.
  std::array<Block, kBlocks> Blocks;
  host::File File;
  std::thread Thread;
};

void BlockWriterEnd::operator()(BlockWriter* writer) const {
  if (writer->Thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(writer->Lock);
      writer->Stop = true;
    }
    writer->Handed.notify_one();
    writer->Thread.join();
  }
  delete writer;
}

namespace {

constexpr std::size_t kWriteWindow = 1 << 16;
// Lines wait until they fill the window; the last of them, a text of at most kMaxText
// characters and its CR LF, may reach beyond it.
constexpr std::size_t kWriteRoom = kWriteWindow + kMaxText + 2;
constexpr char kCtrlZ = 26;
constexpr std::size_t kWriteBackStep = 1 << 20;

Channel& Numbered(Channels& channels, int number) {
  if (number < 1 || number > 255) Fail(kBadFileNameOrNumber);
  return channels.List[static_cast<std::size_t>(number)];
}

Channel& OpenNumbered(Channels& channels, int number) {
  Channel& channel = Numbered(channels, number);
  if (channel.Mode == ChannelMode::Closed) Fail(kBadFileNameOrNumber);
  return channel;
}

// Whether another channel holds the file `key` in a way that conflicts with opening it `mode`.
bool Conflicts(const Channels& channels, const host::FileKey& key, ChannelMode mode) {
  for (const Channel& other : channels.Used()) {
    if (other.Mode == ChannelMode::Closed || !(other.Key == key)) continue;
    if (mode == ChannelMode::TextWriting || other.Mode == ChannelMode::TextWriting) return true;
  }
  return false;
}

// The first NUL or Ctrl-Z of the window from the read position on, or the window's end. It is
// looked for once per window and again after each such byte, so that the line reading needs to
// look for nothing but CR in between.
std::size_t NextMark(const Channel& channel) {
  const char* from = channel.Buffer.get() + channel.Pos;
  const char* end = channel.Buffer.get() + channel.End;
  if (const void* nul = std::memchr(from, '\0', end - from)) end = static_cast<const char*>(nul);
  if (const void* eof = std::memchr(from, kCtrlZ, end - from)) end = static_cast<const char*>(eof);
  return static_cast<std::size_t>(end - channel.Buffer.get());
}

// Chooses what ends the lines of the file that the channel's first window has just been read
// from: CR in a file that holds one anywhere, LF in a file that holds none. Nearly every file
// shows a CR in its first window, and nothing more is looked at then; only a file that does
// not is looked at as a whole, a window at a time, so that a file of any size takes no more
// memory. A file that cannot be (a pipe) is read as one with a CR.
void ChooseLineEnd(Channel& channel) {
  channel.LineEndKnown = true;
  if (std::memchr(channel.Buffer.get(), '\r', channel.End)) return;
  // The window holds the file's first bytes; the rest is looked at behind them.
  bool cr = false;
  if (host::Holds(channel.File, channel.End, '\r', cr) != 0) return;
  if (!cr) channel.LineEnd = '\n';
}

// The first byte from `from` on, up to `end`, that is not a NUL, or `end`. A file of NULs (one
// made larger than what was written to it, a sparse file) is passed over a word at a time.
const char* PastNuls(const char* from, const char* end) {
  while (from < end && reinterpret_cast<std::uintptr_t>(from) % sizeof(std::uint64_t) != 0 &&
         *from == '\0')
    ++from;
  if (from < end && *from != '\0') return from;
  constexpr std::ptrdiff_t kStep = 4 * sizeof(std::uint64_t);
  while (end - from >= kStep) {
    std::uint64_t words[4];
    std::memcpy(words, from, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3]) != 0) break;
    from += kStep;
  }
  while (from < end && *from == '\0') ++from;
  return from;
}

// Moves the unread rest of the window to its start and reads more behind it. Returns false at
// the physical end of the file.
bool Refill(Channel& channel) {
  if (channel.PhysicalEnd) return false;
  // The window is made when the file is first read: a file that is only tested for being
  // there (a tile) needs none.
  if (!channel.Buffer) channel.Buffer = std::make_unique_for_overwrite<char[]>(kReadWindow + 1);
  if (channel.Pos > 0) {
    std::memmove(channel.Buffer.get(), channel.Buffer.get() + channel.Pos,
                 channel.End - channel.Pos);
    channel.End -= channel.Pos;
    channel.Pos = 0;
  }
  std::size_t got = 0;
  FailUnless0(
      host::Read(channel.File, channel.Buffer.get() + channel.End, kReadWindow - channel.End, got));
  if (got == 0) {
    channel.PhysicalEnd = true;
    channel.Mark = channel.End;
    return false;
  }
  channel.End += got;
  channel.Buffer[channel.End] = '\0';  // ends every scan of PlainWindow's bytes
  if (!channel.LineEndKnown) ChooseLineEnd(channel);
  channel.Mark = NextMark(channel);
  return true;
}

// True when a text-reading channel has nothing left to read, or a Ctrl-Z comes next.
bool NoDataLeft(Channel& channel) {
  if (channel.EndMark) return true;
  if (channel.Pos == channel.End && !Refill(channel)) return true;
  return channel.Buffer[channel.Pos] == kCtrlZ;
}

// The writer thread's life: each block handed to it written in turn, until it is told to end.
void WriteBlocks(BlockWriter& writer) {
  std::unique_lock<std::mutex> lock(writer.Lock);
  for (;;) {
    writer.Handed.wait(lock, [&] { return writer.Waiting > 0 || writer.Stop; });
    if (writer.Waiting == 0) return;
    BlockWriter::Block& block = writer.Blocks[writer.First];
    if (writer.Failure == 0) {
      lock.unlock();
      int failure = host::Write(writer.File, block.Bytes.get(), block.Size);
      if (failure == 0 && block.WriteBack) host::StartWriteBack(writer.File);
      lock.lock();
      if (failure != 0) {
        writer.Failure = failure;
        writer.FailedLine = block.Line;
      }
    }
    writer.First = (writer.First + 1) % BlockWriter::kBlocks;
    --writer.Waiting;
    writer.Written.notify_one();
  }
}

// Gives the channel a writer thread and the blocks it fills in turn, where the files layer
// allows it. A system that has no thread or no memory to spare leaves the channel writing its
// blocks itself.
void StartWriter(Channel& channel) {
  if (!host::WritesInBackground()) return;
  try {
    std::unique_ptr<BlockWriter, BlockWriterEnd> writer(new BlockWriter);
    for (BlockWriter::Block& block : writer->Blocks) {
      block.Bytes = std::make_unique_for_overwrite<char[]>(kWriteRoom);
      block.Room = kWriteRoom;
    }
    host::InterruptHold hold;  // the thread starts, and stays, with interrupts held back
    writer->Thread = std::thread(WriteBlocks, std::ref(*writer));
    channel.Writer = std::move(writer);
  } catch (const std::exception&) {
  }
}

// Waits, with `lock` held on the writer's lock, until no more than `waiting` blocks wait for
// the writer, which is woken for them first; gives the failure of the first block that could
// not be written, with its line, and forgets it.
int Settle(BlockWriter& writer, std::unique_lock<std::mutex>& lock, std::size_t waiting,
           long& line) {
  if (writer.Waiting > waiting) {
    writer.Handed.notify_one();
    writer.Written.wait(lock, [&] { return writer.Waiting <= waiting; });
  }
  line = writer.FailedLine;
  return std::exchange(writer.Failure, 0);
}

int Settle(BlockWriter& writer, std::size_t waiting, long& line) {
  std::unique_lock<std::mutex> lock(writer.Lock);
  return Settle(writer, lock, waiting, line);
}

// Raises the failure of a block handed over before, with the read channel back at the line it
// stood at then; the block being filled goes, as it would never have been filled.
[[noreturn]] void FailAsHanded(Channels& channels, Channel& channel, int failure, long line) {
  channel.OutSize = 0;
  Channel& read = channels.List[kReadChannel];
  if (read.Mode == ChannelMode::TextReading) read.LineNumber = line;
  Fail(failure);
}

// Hands the full block to the writer thread, once there is room for it among those waiting.
// The thread is woken once two blocks wait, so that it writes them in one go; a file that hands
// over only one wakes it at its close.
void HandOver(Channels& channels, Channel& channel) {
  BlockWriter& writer = *channel.Writer;
  channel.Unsynced += channel.OutSize;
  const bool write_back = channel.Unsynced >= kWriteBackStep;
  if (write_back) channel.Unsynced = 0;
  std::unique_lock<std::mutex> lock(writer.Lock);
  long line = 0;
  if (int failure = Settle(writer, lock, BlockWriter::kBlocks - 1, line)) {
    lock.unlock();
    FailAsHanded(channels, channel, failure, line);
  }
  BlockWriter::Block& block = writer.Blocks[(writer.First + writer.Waiting) % BlockWriter::kBlocks];
  std::swap(channel.Out, block.Bytes);
  std::swap(channel.OutRoom, block.Room);
  block.Size = channel.OutSize;
  block.WriteBack = write_back;
  block.Line = channels.List[kReadChannel].LineNumber;
  writer.File = channel.File;
  const bool wake = ++writer.Waiting >= 2;
  lock.unlock();
  channel.OutSize = 0;
  if (wake) writer.Handed.notify_one();
}

void FlushOut(Channels& channels, Channel& channel) {
  if (channel.OutSize == 0) return;
  // A file of one block and a rest has nothing to gain from a thread: the thread is started
  // when a file fills its second block.
  if (!channel.Writer && channel.Flushed) StartWriter(channel);
  channel.Flushed = true;
  if (channel.Writer) return HandOver(channels, channel);
  int failure = host::Write(channel.File, channel.Out.get(), channel.OutSize);
  channel.Unsynced += channel.OutSize;
  channel.OutSize = 0;
  FailUnless0(failure);
  // The file goes to the disk as it is written, so that the sync at its close is quick.
  if (channel.Unsynced >= kWriteBackStep) {
    host::StartWriteBack(channel.File);
    channel.Unsynced = 0;
  }
}

// Closes `channel`, returning the failure number of writing out its rest, or 0. A file written
// is on the disk when its channel has closed without a failure.
int Shut(Channel& channel) {
  int failure = 0;
  if (channel.Mode == ChannelMode::TextWriting) {
    long line;
    if (channel.Writer) failure = Settle(*channel.Writer, 0, line);
    if (failure == 0 && channel.OutSize > 0)
      failure = host::Write(channel.File, channel.Out.get(), channel.OutSize);
    if (failure == 0) failure = host::Sync(channel.File);
  }
  host::Unmap(channel.Bytes);
  int closed = host::Close(channel.File);
  if (failure == 0) failure = closed;
  // The windows stay with the channel number for its next file: a run opens its channels again
  // and again.
  std::unique_ptr<char[]> in = std::move(channel.Buffer);
  std::unique_ptr<char[]> out = std::move(channel.Out);
  std::size_t room = channel.OutRoom;
  std::unique_ptr<BlockWriter, BlockWriterEnd> writer = std::move(channel.Writer);
  channel = Channel{};
  channel.Buffer = std::move(in);
  channel.Out = std::move(out);
  channel.OutRoom = room;
  channel.Writer = std::move(writer);
  return failure;
}

}  // namespace

void OpenChannel(Channels& channels, int number, std::string_view name, ChannelMode mode) {
  Channel& channel = Numbered(channels, number);
  if (channel.Mode != ChannelMode::Closed) Fail(kFileAlreadyOpen);
  std::string path;
  bool exists = false;
  FailUnless0(host::Resolve(name, path, exists));
  if (mode == ChannelMode::TextReading && !exists) Fail(kFileNotFound);

  host::Access access = mode == ChannelMode::TextReading   ? host::Access::Read
                        : mode == ChannelMode::TextWriting ? host::Access::Write
                                                           : host::Access::Bytes;
  // The room for lines to write first: once the file is open, nothing but the file's own calls
  // may fail.
  if (mode == ChannelMode::TextWriting && channel.OutRoom < kWriteRoom) {
    channel.Out = std::make_unique_for_overwrite<char[]>(kWriteRoom);
    channel.OutRoom = kWriteRoom;
  }

  host::File file;
  host::FileKey key;
  FailUnless0(host::Open(path, access, file, key));
  int failure = Conflicts(channels, key, mode) ? kFileAlreadyOpen : 0;
  if (failure == 0 && mode == ChannelMode::TextWriting) failure = host::Truncate(file);
  host::Mapping bytes;
  if (failure == 0 && mode == ChannelMode::ByteReading) failure = host::Map(file, bytes);
  if (failure != 0) {
    host::Close(file);
    // A file that this open created goes again: a failed open leaves nothing behind.
    if (!exists) host::Remove(path, key);
    Fail(failure);
  }

  channel.Mode = mode;
  if (number > channels.Highest) channels.Highest = number;
  channel.Name.assign(name);
  channel.Path = std::move(path);
  channel.File = file;
  channel.Key = key;
  channel.Bytes = bytes;
}

void CloseChannel(Channels& channels, int number) {
  FailUnless0(TryCloseChannel(channels, number));
}

int TryCloseChannel(Channels& channels, int number) {
  Channel& channel = Numbered(channels, number);
  return channel.Mode == ChannelMode::Closed ? 0 : Shut(channel);
}

void CloseAllChannels(Channels& channels) {
  int first = 0;
  for (Channel& channel : channels.Used()) {
    if (channel.Mode == ChannelMode::Closed) continue;
    int failure = Shut(channel);
    if (first == 0) first = failure;
  }
  FailUnless0(first);
}

void CloseAllQuietly(Channels& channels) noexcept {
  for (Channel& channel : channels.Used())
    if (channel.Mode != ChannelMode::Closed) Shut(channel);
}

bool AtEnd(Channels& channels, int number) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode == ChannelMode::TextWriting) Fail(kBadFileMode);
  if (channel.Mode == ChannelMode::ByteReading) return channel.ShortRead;
  return NoDataLeft(channel);
}

void ReadLine(Channels& channels, int number, std::string& line) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode == ChannelMode::TextWriting) Fail(kInputPastEnd);
  if (channel.Mode == ChannelMode::ByteReading) Fail(kBadFileMode);
  ++channel.LineNumber;
  if (NoDataLeft(channel)) Fail(kInputPastEnd);
  line.clear();

  for (;;) {
    if (channel.Pos == channel.End && !Refill(channel)) return;
    const char* begin = channel.Buffer.get() + channel.Pos;
    const char* end = channel.Buffer.get() + channel.End;
    // The next character that is not simply part of the line: the line end, or the NUL or
    // Ctrl-Z at the mark.
    const char* mark = channel.Buffer.get() + channel.Mark;
    const char* stop = static_cast<const char*>(std::memchr(begin, channel.LineEnd, mark - begin));
    if (!stop) stop = mark;

    std::size_t plain = static_cast<std::size_t>(stop - begin);
    if (line.size() + plain > static_cast<std::size_t>(kMaxText)) Fail(kOutOfTextSpace);
    line.append(begin, plain);
    channel.Pos += plain;
    if (stop == end) continue;

    char c = *stop;
    if (c == '\0') {
      // A run of NULs is dropped at once: byte by byte, a file of them would take a call of
      // NextMark for each.
      channel.Pos = static_cast<std::size_t>(PastNuls(stop + 1, end) - channel.Buffer.get());
      channel.Mark = NextMark(channel);
    } else if (c == kCtrlZ) {
      ++channel.Pos;
      channel.EndMark = true;
      return;
    } else if (c == '\n') {
      ++channel.Pos;  // the line end of a file without CR
      return;
    } else if (!line.empty() && line.back() == '\n') {
      // A CR right after a line feed of the line is part of the line.
      if (line.size() + 1 > static_cast<std::size_t>(kMaxText)) Fail(kOutOfTextSpace);
      line += '\r';
      ++channel.Pos;
    } else {
      ++channel.Pos;
      if (channel.Pos == channel.End) Refill(channel);
      if (channel.Pos < channel.End && channel.Buffer[channel.Pos] == '\n') ++channel.Pos;
      return;
    }
  }
}

std::string_view PlainWindow(Channels& channels, int number) {
  Channel& channel = Numbered(channels, number);
  if (channel.Mode != ChannelMode::TextReading || channel.EndMark || channel.Pos >= channel.Mark)
    return {};
  return std::string_view(channel.Buffer.get() + channel.Pos, channel.Mark - channel.Pos);
}

void TakePlainLine(Channels& channels, int number, std::size_t end) {
  Channel& channel = channels.List[static_cast<std::size_t>(number)];
  ++channel.LineNumber;
  channel.Pos += end + 1;
  // The CR is not the window's last byte; an LF that ends a line takes nothing after it.
  if (channel.Buffer[channel.Pos] == '\n' && channel.LineEnd == '\r') ++channel.Pos;
}

void AwaitWrites(Channels& channels, int number) {
  Channel& channel = Numbered(channels, number);
  if (channel.Mode != ChannelMode::TextWriting || !channel.Writer) return;
  long line = 0;
  if (int failure = Settle(*channel.Writer, 0, line))
    FailAsHanded(channels, channel, failure, line);
}

void WriteLine(Channels& channels, int number, std::string_view text) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode != ChannelMode::TextWriting) Fail(kBadFileMode);
  if (channel.OutSize + text.size() + 2 > channel.OutRoom) {
    // Only a line longer than a text gets here: the room grows for it.
    std::size_t room = channel.OutSize + text.size() + 2;
    auto larger = std::make_unique_for_overwrite<char[]>(room);
    std::memcpy(larger.get(), channel.Out.get(), channel.OutSize);
    channel.Out = std::move(larger);
    channel.OutRoom = room;
  }
  char* at = channel.Out.get() + channel.OutSize;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  EndLine(channels, number, at + text.size());
}

char* LineRoom(Channels& channels, int number) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode != ChannelMode::TextWriting) Fail(kBadFileMode);
  return channel.Out.get() + channel.OutSize;
}

void EndLine(Channels& channels, int number, char* end) {
  Channel& channel = channels.List[static_cast<std::size_t>(number)];
  *end++ = '\r';
  *end++ = '\n';
  channel.OutSize = static_cast<std::size_t>(end - channel.Out.get());
  if (channel.OutSize >= kWriteWindow) FlushOut(channels, channel);
}

void EndLines(Channels& channels, int number, char* end) {
  Channel& channel = channels.List[static_cast<std::size_t>(number)];
  channel.OutSize = static_cast<std::size_t>(end - channel.Out.get());
  if (channel.OutSize >= kWriteWindow) FlushOut(channels, channel);
}

void ReadBytes(Channels& channels, int number, long double position, char* buffer,
               std::size_t size) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode != ChannelMode::ByteReading) Fail(kBadFileMode);
  ReadBytesAt(channels, number, RoundWhole(position, 32), buffer, size);
}

void ReadBytesAt(Channels& channels, int number, long p, char* buffer, std::size_t size) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode != ChannelMode::ByteReading) Fail(kBadFileMode);
  if (p < 1) Fail(kBadRecordNumber);
  if (size == 0) return;
  // The reads are of two bytes, a sample, which one by one is quicker than library calls.
  std::size_t from = static_cast<std::size_t>(p - 1);
  std::size_t length = channel.Bytes.Size;
  for (std::size_t i = 0; i < size; ++i)
    buffer[i] = from + i < length ? static_cast<char>(channel.Bytes.Data[from + i]) : '\0';
  channel.ShortRead = from + size > length;
}
