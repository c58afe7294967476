#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/files.h"

/// The roles of the numbered channels, the same all through the run.
constexpr int kReadChannel = 5;   ///< the file being read: the source, then the temporary file
constexpr int kWriteChannel = 6;  ///< the file being written: the temporary file, then the output
/// The tiles: the primary tile on this channel, then the east, south and south-east tiles.
constexpr int kFirstTileChannel = 1;

/// How many bytes of a file the text reading takes from the system at once.
constexpr std::size_t kReadWindow = 1 << 16;

/// The thread that writes the full blocks of a text-writing channel while the run goes on with
/// its lines (base/channels.cc). It is started when a file fills its second block, where the
/// files layer allows it (host::WritesInBackground), and stays with the channel number.
struct BlockWriter;

/// Ends a BlockWriter: its thread writes the block it holds, if any, and is waited for.
struct BlockWriterEnd {
  void operator()(BlockWriter* writer) const;
};

/// How a channel is open, if at all.
enum class ChannelMode { Closed, TextReading, TextWriting, ByteReading };

/// One numbered channel: a file open for reading lines, writing lines or reading bytes.
struct Channel {
  ChannelMode Mode = ChannelMode::Closed;
  std::string Name;  ///< the name it was opened with, for messages
  std::string Path;  ///< the file of this system that the name stands for
  host::File File;
  host::FileKey Key;

  // Text reading: a window on the file, and whether a Ctrl-Z has ended its data.
  std::unique_ptr<char[]> Buffer;
  std::size_t Pos = 0;
  std::size_t End = 0;
  std::size_t Mark = 0;  ///< the first NUL or Ctrl-Z of the window from Pos on, or End
  bool PhysicalEnd = false;
  bool EndMark = false;
  long LineNumber = 0;  ///< the number of the line read last or being read
  /// What ends a line: CR, or LF in a file that holds no CR at all. It is known once the first
  /// bytes of the file have been read.
  char LineEnd = '\r';
  bool LineEndKnown = false;  ///< whether the first bytes have been looked at for it

  // Text writing: lines waiting to be handed to the system.
  std::unique_ptr<char[]> Out;
  std::size_t OutSize = 0;
  std::size_t OutRoom = 0;
  std::size_t Unsynced = 0;  ///< bytes handed to the system since its write-back was started
  bool Flushed = false;      ///< whether a full block of the file has been handed on
  /// The thread that writes the full blocks, if it has one: the block in `Out` is then the one
  /// being filled, while the writer holds the one handed to it before.
  std::unique_ptr<BlockWriter, BlockWriterEnd> Writer;

  // Byte reading.
  host::Mapping Bytes;
  bool ShortRead = false;
};

/// The channels 1 to 255 of the run.
struct Channels {
  std::array<Channel, 256> List;
  /// The highest channel number ever opened: none above it needs looking at.
  int Highest = 0;

  /// The channels from 1 to the highest ever opened.
  std::span<Channel> Used() {
    return std::span(List).subspan(1, static_cast<std::size_t>(Highest));
  }
  std::span<const Channel> Used() const {
    return std::span(List).subspan(1, static_cast<std::size_t>(Highest));
  }
};

/// Opens `name` on channel `number` in `mode`. Failure 55 when the channel is open, or when the
/// file is open on another channel and either open is for writing (the file keeps its bytes).
void OpenChannel(Channels& channels, int number, std::string_view name, ChannelMode mode);

/// Writes out what channel `number` holds (a file written is then on the disk) and frees it; a
/// closed channel is left alone.
void CloseChannel(Channels& channels, int number);

/// Closes channel `number` as CloseChannel does, but gives the number of its failure, or 0,
/// instead of raising it: for closing several channels, each whatever the others gave.
[[nodiscard]] int TryCloseChannel(Channels& channels, int number);

/// Closes every channel, even after one of them fails; then raises the first failure.
void CloseAllChannels(Channels& channels);

/// Closes every channel, ignoring failures: the end after an unhandled failure.
void CloseAllQuietly(Channels& channels) noexcept;

/// Reads the next line of text-reading channel `number` into `line`: CR or CR LF end it, an LF
/// stays in it (and so does a CR right after such an LF), NUL is dropped, Ctrl-Z ends the data.
/// A file that holds no CR at all, anywhere, has its lines ended by LF instead, the LF not part
/// of the line. Failure 62 when no data is left; 14 for a line longer than a text can hold.
void ReadLine(Channels& channels, int number, std::string& line);

/// What ends the lines of text-reading channel `number` (see Channel::LineEnd): CR, or LF for a
/// file without CR. CR until the first bytes of the file have been read.
inline char LineEndOf(const Channels& channels, int number) {
  return channels.List[static_cast<std::size_t>(number)].LineEnd;
}

/// The unread bytes that the window of text-reading channel `number` holds before its next NUL
/// or Ctrl-Z, for looking at the next line in place; empty when there are none, or when the
/// channel is not open for text reading. A NUL or a Ctrl-Z always follows them, so that a scan
/// for other characters ends without testing for their end. A line whose line end (LineEndOf)
/// shows here, not as their last byte nor (a CR) right after an LF, is what ReadLine would give:
/// the bytes before that line end.
std::string_view PlainWindow(Channels& channels, int number);

/// Takes the next line of text-reading channel `number` as ReadLine would, where PlainWindow
/// showed it ending with the line end at `end` (counted from the window's start; not its last
/// byte, nor a CR right after an LF): the line counts as read, and an LF after a CR is taken
/// with it.
void TakePlainLine(Channels& channels, int number, std::size_t end);

/// True when channel `number` has nothing left to read (or a Ctrl-Z comes next).
bool AtEnd(Channels& channels, int number);

/// Waits until text-writing channel `number` has written every block it has handed to its
/// writer thread (nothing to wait for without one). When one of them could not be written, its
/// failure is raised as it would have been had the block been written as it was handed over:
/// the read channel is put back at the line it stood at then, so that the failure's message
/// names the line whose bytes could not be written. A pass calls it before it closes its read
/// channel, and when a failure of its own ends it: a block handed over before that failure
/// failed first.
void AwaitWrites(Channels& channels, int number);

/// Writes `text` and CR LF to text-writing channel `number`.
void WriteLine(Channels& channels, int number, std::string_view text);

/// Where text-writing channel `number` takes its next line, for writing a line in place: at
/// most kMaxText characters from there, then EndLine with their end.
char* LineRoom(Channels& channels, int number);

/// Ends the line that was written from LineRoom of channel `number` up to `end` with CR LF, as
/// WriteLine does.
void EndLine(Channels& channels, int number, char* end);

/// Ends the lines that were written from LineRoom of channel `number` up to `end`, each with its
/// CR LF already, at most kMaxText + 2 characters in all: a run of short lines written in place.
void EndLines(Channels& channels, int number, char* end);

/// Fills `buffer` with `size` bytes of byte-reading channel `number` from `position` on
/// (counting from 1); bytes beyond the end of the file read as 0.
void ReadBytes(Channels& channels, int number, long double position, char* buffer,
               std::size_t size);

/// ReadBytes at a `position` that is a whole number already, such as that of a tile sample.
void ReadBytesAt(Channels& channels, int number, long position, char* buffer, std::size_t size);

/// Whether channel `number` is open.
inline bool IsOpen(const Channels& channels, int number) {
  return number >= 1 && number <= 255 &&
         channels.List[static_cast<std::size_t>(number)].Mode != ChannelMode::Closed;
}
