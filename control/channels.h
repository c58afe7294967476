#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "host/files.h"

/// How a channel is open, if at all.
enum class ChannelMode { Closed, TextReading, TextWriting, ByteReading };

/// One numbered channel: a file open for reading lines, writing lines or reading bytes.
struct Channel {
  ChannelMode Mode = ChannelMode::Closed;
  std::string Name;  ///< the name it was opened with, for messages
  host::File File;
  host::FileKey Key;

  // Text reading: a window on the file, and whether a Ctrl-Z has ended its data.
  std::unique_ptr<char[]> Buffer;
  std::size_t Pos = 0;
  std::size_t End = 0;
  bool PhysicalEnd = false;
  bool EndMark = false;
  long LineNumber = 0;  ///< the number of the line read last or being read

  // Text writing: lines waiting to be handed to the system.
  std::string Out;

  // Byte reading.
  host::Mapping Bytes;
  bool ShortRead = false;
};

/// The channels 1 to 255 of the run.
struct Channels {
  std::array<Channel, 256> List;
};

/// Opens `name` on channel `number` in `mode`. Failure 55 when the channel is open, or when the
/// file is open on another channel and either open is for writing (the file keeps its bytes).
void OpenChannel(Channels& channels, int number, std::string_view name, ChannelMode mode);

/// Writes out what channel `number` holds and frees it; a closed channel is left alone.
void CloseChannel(Channels& channels, int number);

/// Closes every channel, even after one of them fails; then raises the first failure.
void CloseAllChannels(Channels& channels);

/// Closes every channel, ignoring failures: the end after an unhandled failure.
void CloseAllQuietly(Channels& channels) noexcept;

/// Reads the next line of text-reading channel `number` into `line`: CR or CR LF end it, an LF
/// stays in it (and so does a CR right after such an LF), NUL is dropped, Ctrl-Z ends the data.
/// Failure 62 when no data is left; 14 for a line longer than a text can hold.
void ReadLine(Channels& channels, int number, std::string& line);

/// True when channel `number` has nothing left to read (or a Ctrl-Z comes next).
bool AtEnd(Channels& channels, int number);

/// Writes `text` and CR LF to text-writing channel `number`.
void WriteLine(Channels& channels, int number, std::string_view text);

/// Fills `buffer` with `size` bytes of byte-reading channel `number` from `position` on
/// (counting from 1); bytes beyond the end of the file read as 0.
void ReadBytes(Channels& channels, int number, long double position, char* buffer,
               std::size_t size);

/// Whether channel `number` is open.
bool IsOpen(const Channels& channels, int number);
