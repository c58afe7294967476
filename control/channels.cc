/*
 * Keeps the numbered channels, 1 to 255, through which files are read as text lines, written as
 * text lines or read as bytes at a position. Opening fixes a channel's mode, and each read or
 * write checks it before touching data. Text passes through a window per channel: reading refills
 * it from the file, and writing collects lines until it is full or the channel closes. Byte reads
 * copy from a mapping made at opening. Failures are raised by number, except in CloseAllQuietly,
 * which drops them.
 */
#include "control/channels.h"

#include <cstring>

#include "control/failures.h"
#include "control/numbers.h"
#include "control/texts.h"

namespace {

constexpr std::size_t kReadWindow = 1 << 16;
constexpr std::size_t kWriteWindow = 1 << 16;
constexpr char kCtrlZ = 26;

Channel& Numbered(Channels& channels, int number) {
  if (number < 1 || number > 255) Fail(52);
  return channels.List[static_cast<std::size_t>(number)];
}

Channel& OpenNumbered(Channels& channels, int number) {
  Channel& channel = Numbered(channels, number);
  if (channel.Mode == ChannelMode::Closed) Fail(52);
  return channel;
}

// Whether another channel holds the file `key` in a way that conflicts with opening it `mode`.
bool Conflicts(const Channels& channels, const host::FileKey& key, ChannelMode mode) {
  // Any number of channels may read one file together, but a writer shares it with nobody. The
  // channel being opened is still closed here, so it cannot conflict with itself.
  for (const Channel& other : channels.List) {
    if (other.Mode == ChannelMode::Closed || !(other.Key == key)) continue;
    if (mode == ChannelMode::TextWriting || other.Mode == ChannelMode::TextWriting) return true;
  }
  return false;
}

// Moves the unread rest of the window to its start and reads more behind it. Returns false at
// the physical end of the file.
bool Refill(Channel& channel) {
  if (channel.PhysicalEnd) return false;
  if (channel.Pos > 0) {
    std::memmove(channel.Buffer.get(), channel.Buffer.get() + channel.Pos, channel.End - channel.Pos);
    channel.End -= channel.Pos;
    channel.Pos = 0;
  }
  std::size_t got = 0;
  // Callers come here only with the window used up (Pos equal to End), so there is room to read.
  // With a full window the length would be 0, and the empty result would pass for the end of the
  // file.
  FailUnless0(host::Read(channel.File, channel.Buffer.get() + channel.End, kReadWindow - channel.End, got));
  if (got == 0) {
    channel.PhysicalEnd = true;
    return false;
  }
  channel.End += got;
  return true;
}

void FlushOut(Channel& channel) {
  if (channel.Out.empty()) return;
  int failure = host::Write(channel.File, channel.Out.data(), channel.Out.size());
  // Cleared before the failure is raised, so text that could not be written is not tried again
  // when the channel is closed.
  channel.Out.clear();
  FailUnless0(failure);
}

// Closes `channel`, returning the failure number of writing out its rest, or 0.
int Shut(Channel& channel) {
  int failure = 0;
  if (channel.Mode == ChannelMode::TextWriting && !channel.Out.empty()) {
    failure = host::Write(channel.File, channel.Out.data(), channel.Out.size());
  }
  host::Unmap(channel.Bytes);
  int closed = host::Close(channel.File);
  if (failure == 0) failure = closed;
  // The slot is reset even when writing or closing failed, so the number does not stay tied to a
  // closed file.
  channel = Channel{};
  return failure;
}

}  // namespace

bool IsOpen(const Channels& channels, int number) {
  return number >= 1 && number <= 255 &&
         channels.List[static_cast<std::size_t>(number)].Mode != ChannelMode::Closed;
}

void OpenChannel(Channels& channels, int number, std::string_view name, ChannelMode mode) {
  Channel& channel = Numbered(channels, number);
  if (channel.Mode != ChannelMode::Closed) Fail(55);
  std::string path;
  bool exists = false;
  FailUnless0(host::Resolve(name, path, exists));
  if (mode == ChannelMode::TextReading && !exists) Fail(53);

  host::Access access = mode == ChannelMode::TextReading   ? host::Access::Read
                        : mode == ChannelMode::TextWriting ? host::Access::Write
                                                           : host::Access::Bytes;
  host::File file;
  FailUnless0(host::Open(path, access, file));
  host::FileKey key;
  int failure = host::Identify(file, key);
  // The conflict check must come before the truncation; otherwise opening for writing would empty
  // a file that another channel is still reading.
  if (failure == 0 && Conflicts(channels, key, mode)) failure = 55;
  if (failure == 0 && mode == ChannelMode::TextWriting) failure = host::Truncate(file);
  host::Mapping bytes;
  if (failure == 0 && mode == ChannelMode::ByteReading) failure = host::Map(file, bytes);
  if (failure != 0) {
    host::Close(file);
    Fail(failure);
  }

  // The channel is filled in only after every host step has succeeded; until then a failure has
  // just the local file to close.
  channel.Mode = mode;
  channel.Name.assign(name);
  channel.File = file;
  channel.Key = key;
  channel.Bytes = bytes;
  if (mode == ChannelMode::TextReading) channel.Buffer = std::make_unique<char[]>(kReadWindow);
  // WriteLine flushes once kWriteWindow is reached, so at most kWriteWindow - 1 bytes wait when a
  // line arrives. A text of up to kMaxText and its CR LF then fit without a reallocation.
  if (mode == ChannelMode::TextWriting) channel.Out.reserve(kWriteWindow + kMaxText + 2);
}

void CloseChannel(Channels& channels, int number) {
  Channel& channel = Numbered(channels, number);
  if (channel.Mode == ChannelMode::Closed) return;
  FailUnless0(Shut(channel));
}

void CloseAllChannels(Channels& channels) {
  // A failure does not stop the loop: all channels get closed, and the first failure is raised
  // afterwards.
  int first = 0;
  for (Channel& channel : channels.List) {
    if (channel.Mode == ChannelMode::Closed) continue;
    int failure = Shut(channel);
    if (first == 0) first = failure;
  }
  FailUnless0(first);
}

void CloseAllQuietly(Channels& channels) noexcept {
  for (Channel& channel : channels.List)
    if (channel.Mode != ChannelMode::Closed) Shut(channel);
}

bool AtEnd(Channels& channels, int number) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode == ChannelMode::TextWriting) Fail(54);
  // Byte channels have no end of their own to test; they report whether the last read of at least
  // one byte came up short.
  if (channel.Mode == ChannelMode::ByteReading) return channel.ShortRead;
  if (channel.EndMark) return true;
  if (channel.Pos == channel.End && !Refill(channel)) return true;
  // Only looks at the Ctrl-Z without consuming it, so asking again gives the same answer.
  return channel.Buffer[channel.Pos] == kCtrlZ;
}

void ReadLine(Channels& channels, int number, std::string& line) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode == ChannelMode::TextWriting) Fail(62);
  if (channel.Mode == ChannelMode::ByteReading) Fail(54);
  // Counted before the end test, so an attempt at the end of the file counts too.
  ++channel.LineNumber;
  if (AtEnd(channels, number)) Fail(62);
  line.clear();

  for (;;) {
    // The file may end without a CR; what has been gathered is then the last line.
    if (channel.Pos == channel.End && !Refill(channel)) return;
    const char* begin = channel.Buffer.get() + channel.Pos;
    const char* end = channel.Buffer.get() + channel.End;
    // The next character that is not simply part of the line: CR, NUL or Ctrl-Z.
    const char* stop = static_cast<const char*>(std::memchr(begin, '\r', end - begin));
    if (!stop) stop = end;
    // Each search stops at the previous find, so `stop` ends up at the earliest of the three
    // characters.
    if (const void* nul = std::memchr(begin, '\0', stop - begin)) stop = static_cast<const char*>(nul);
    if (const void* eof = std::memchr(begin, kCtrlZ, stop - begin)) stop = static_cast<const char*>(eof);

    std::size_t plain = static_cast<std::size_t>(stop - begin);
    if (line.size() + plain > static_cast<std::size_t>(kMaxText)) Fail(14);
    line.append(begin, plain);
    channel.Pos += plain;
    if (stop == end) continue;

    char c = *stop;
    if (c == '\0') {
      // NULs are dropped: "a", NUL, "b" reads as "ab".
      ++channel.Pos;
    } else if (c == kCtrlZ) {
      ++channel.Pos;
      // Ctrl-Z ends the line and the file: from here on AtEnd is true even if more bytes follow.
      channel.EndMark = true;
      return;
    } else if (!line.empty() && line.back() == '\n') {
      // A CR right after a line feed of the line is part of the line.
      if (line.size() + 1 > static_cast<std::size_t>(kMaxText)) Fail(14);
      // For example "a", LF, CR, "b", CR, LF is one line holding "a", LF, CR, "b"; a lone LF does
      // not end a line either.
      line += '\r';
      ++channel.Pos;
    } else {
      ++channel.Pos;
      // The CR may be the window's last byte, with its LF still in the file. Without this refill
      // that LF would begin the next line. A CR with no LF behind it ends the line as well.
      if (channel.Pos == channel.End) Refill(channel);
      if (channel.Pos < channel.End && channel.Buffer[channel.Pos] == '\n') ++channel.Pos;
      return;
    }
  }
}

void WriteLine(Channels& channels, int number, std::string_view text) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode != ChannelMode::TextWriting) Fail(54);
  channel.Out.append(text);
  channel.Out.append("\r\n");
  if (channel.Out.size() >= kWriteWindow) FlushOut(channel);
}

void ReadBytes(Channels& channels, int number, long double position, char* buffer,
               std::size_t size) {
  Channel& channel = OpenNumbered(channels, number);
  if (channel.Mode != ChannelMode::ByteReading) Fail(54);
  long p = RoundWhole(position, 32);
  if (p < 1) Fail(63);
  if (size == 0) return;
  std::size_t from = static_cast<std::size_t>(p - 1);
  // Positions count from 1. In a file of 10 bytes, 4 bytes at position 9 give `from` 8 and 2
  // available: 2 are copied, 2 are zeroed and ShortRead is set. Past the end nothing is available,
  // which also keeps the subtraction from wrapping.
  std::size_t available = from < channel.Bytes.Size ? channel.Bytes.Size - from : 0;
  std::size_t taken = available < size ? available : size;
  if (taken) std::memcpy(buffer, channel.Bytes.Data + from, taken);
  std::memset(buffer + taken, 0, size - taken);
  channel.ShortRead = taken < size;
}
