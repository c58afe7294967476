// The line reading and the end-of-file test over arbitrary bytes.
//
// The bytes become a file that is opened on a channel for text reading and read line by line
// until the end-of-file test is true. Every line must keep the rules of the line reading: no
// NUL, no CR except right after an LF of the line, no LF at all in a file without CR, never
// more than 32767 characters (failure 14 is the only failure allowed). Besides, the lines must
// be exactly those of a plain model of the line reading, one byte at a time, and a further read
// must be failure 62.
//
// Each input is read three times: as it is, and behind lines of filler that end a few bytes
// before the 64 KiB mark where the channel's read window refills, so that CR LF pairs, NUL and
// Ctrl-Z also meet that seam: filler lines ended by CR LF, and filler lines ended by LF, whose
// first window holds no CR, so that a CR of the input decides how the whole file is read. With
// the first byte's bit 6 set, the CR LF filler's last line stays open with close to 32767
// characters, so that the input's first line meets the length limit.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/channels.h"
#include "base/failures.h"
#include "fuzz_support.h"
#include "host/files_memory.h"

namespace {

constexpr std::size_t kLongest = 32767;
constexpr std::size_t kSeam = 1 << 16;

// What the line reading gives, taken from the rules themselves.
struct Lines {
  std::vector<std::string> Read;
  bool TooLong = false;  ///< the line after the last of `Read` exceeds the length of a text
};

// What ends the lines of a file: CR, or LF in a file that holds no CR at all.
char LineEndOf(const std::string& file) {
  return file.find('\r') == std::string::npos ? '\n' : '\r';
}

// The lines of `bytes`, appended to `lines`, in a file whose lines `end` ends. When `open` is
// not empty the file so far has left a line of those characters without its end, which the
// bytes continue.
void ModelLines(const std::string& bytes, const std::string& open, char end, Lines& lines) {
  std::size_t pos = 0;
  bool end_mark = false;
  bool in_line = !open.empty();
  auto at_end = [&] { return end_mark || pos == bytes.size() || bytes[pos] == 26; };
  while (in_line || !at_end()) {
    std::string line = in_line ? open : std::string();
    in_line = false;
    for (;;) {
      if (pos == bytes.size()) break;
      char c = bytes[pos++];
      if (c == 0) continue;
      if (c == 26) {
        end_mark = true;
        break;
      }
      if (c == '\n' && end == '\n') break;
      if (c == '\r') {
        if (!line.empty() && line.back() == '\n') {
          line += c;
        } else {
          if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
          break;
        }
      } else {
        line += c;
      }
      if (line.size() > kLongest) {
        lines.TooLong = true;
        return;
      }
    }
    lines.Read.push_back(line);
  }
}

void CheckLine(const std::string& line, std::size_t index, char end) {
  auto where = [&] { return "line " + std::to_string(index + 1) + ": " + Escaped(line); };
  FUZZ_CHECK(line.size() <= kLongest, where());
  FUZZ_CHECK(line.find('\0') == std::string::npos, where());
  if (end == '\n') FUZZ_CHECK(line.find('\n') == std::string::npos, where());
  for (std::size_t cr = line.find('\r'); cr != std::string::npos; cr = line.find('\r', cr + 1))
    FUZZ_CHECK(cr > 0 && line[cr - 1] == '\n', where());
}

// Reads the file `bytes` and compares its lines with those of `head` followed by `tail`.
void ReadAll(const std::string& bytes, const std::vector<std::string>& head, const Lines& tail) {
  PutFile("IN.TXT", bytes);
  auto files = std::make_unique<Channels>();
  OpenChannel(*files, 5, "IN.TXT", ChannelMode::TextReading);

  auto input = [&] {
    return "input of " + std::to_string(bytes.size()) + " bytes, ending \"" +
           Escaped(bytes.substr(bytes.size() > 300 ? bytes.size() - 300 : 0)) + "\"";
  };
  const std::size_t lines = head.size() + tail.Read.size();
  const char end = LineEndOf(bytes);
  std::size_t count = 0;
  bool too_long = false;
  std::string line;
  try {
    while (!AtEnd(*files, 5)) {
      ReadLine(*files, 5, line);
      CheckLine(line, count, end);
      FUZZ_CHECK(count < lines, input() + ": more than the " + std::to_string(lines) +
                                    " lines that the rules give");
      const std::string& expected =
          count < head.size() ? head[count] : tail.Read[count - head.size()];
      FUZZ_CHECK(line == expected, "line " + std::to_string(count + 1) + " is \"" + Escaped(line) +
                                       "\", the rules give \"" + Escaped(expected) + "\"; " +
                                       input());
      ++count;
    }
  } catch (const Failure& failure) {
    FUZZ_CHECK(failure.Number == 14, "failure " + std::to_string(failure.Number) + " at line " +
                                         std::to_string(count + 1) + "; " + input());
    too_long = true;
  }
  FUZZ_CHECK(too_long == tail.TooLong, input());
  FUZZ_CHECK(count == lines, input() + ": " + std::to_string(count) + " lines, the rules give " +
                                 std::to_string(lines));

  if (!too_long) {
    // After the last line the end-of-file test stays true and a further read is failure 62.
    int number = 0;
    try {
      ReadLine(*files, 5, line);
    } catch (const Failure& failure) {
      number = failure.Number;
    }
    FUZZ_CHECK(number == 62, "reading after the end gave failure " + std::to_string(number));
    FUZZ_CHECK(AtEnd(*files, 5), input());
  }
  CloseAllChannels(*files);
}

// Lines of filler that end `before_seam` bytes before the seam, each ended by `end` (CR LF or
// LF); with an `open_tail`, the last of them has that many characters and no line end.
struct Filler {
  std::string Bytes;
  std::vector<std::string> Read;  ///< its closed lines
  std::string Open;
};

const Filler& FillerFor(std::size_t before_seam, std::size_t open_tail,
                        const std::string& end = "\r\n") {
  static std::map<std::tuple<std::size_t, std::size_t, std::string>, Filler> made;
  Filler& filler = made[{before_seam, open_tail, end}];
  if (!filler.Bytes.empty()) return filler;
  std::size_t closed = kSeam - before_seam - open_tail;
  while (filler.Bytes.size() < closed) {
    // Lines of up to 82 bytes with their line end; never leave a single byte for the last one.
    std::size_t left = closed - filler.Bytes.size();
    std::size_t length = left <= 82 ? left : left - 82 == 1 ? 81 : 82;
    std::string line;
    for (std::size_t i = 0; i + end.size() < length; ++i)
      line += static_cast<char>('a' + (filler.Read.size() + i) % 26);
    filler.Bytes += line + end;
    filler.Read.push_back(line);
  }
  filler.Open.assign(open_tail, 'z');
  filler.Bytes += filler.Open;
  return filler;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::memory::Reset();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Lines alone;
  ModelLines(bytes, "", LineEndOf(bytes), alone);
  ReadAll(bytes, {}, alone);

  unsigned first = size > 0 ? data[0] : 0;
  const Filler& filler = FillerFor(1 + first % 32, first & 64 ? kLongest - first % 8 : 0);
  Lines behind;
  ModelLines(bytes, filler.Open, '\r', behind);
  ReadAll(filler.Bytes + bytes, filler.Read, behind);

  // Behind lines ended by LF the file is modelled whole: a CR of the input makes the filler
  // part of its first line.
  const std::string lf_file = FillerFor(1 + first % 32, 0, "\n").Bytes + bytes;
  Lines behind_lf;
  ModelLines(lf_file, "", LineEndOf(lf_file), behind_lf);
  ReadAll(lf_file, {}, behind_lf);
  return 0;
}
