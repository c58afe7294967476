#include "tiles/tile_header.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tiles {

namespace {

// The identifying lines: the format, the header's offset and the data's offset, each ended by CR,
// then blanks up to the record at offset 60.
constexpr std::string_view kLines = "*MICRODEM v.2\r60\r192\r";
constexpr int kRecord = 60;

// The fields of the record, by their offset from the file's start.
constexpr int kDemKind = 60;        // 1: arc-second data
constexpr int kPrecision = 61;      // 0: 16-bit integers
constexpr int kSpacingUnit = 62;    // 1: seconds
constexpr int kColumns = 63;        // int16
constexpr int kRows = 65;           // int16
constexpr int kHighest = 67;        // float32
constexpr int kLowest = 71;         // float32
constexpr int kLatSpacing = 75;     // float32
constexpr int kLonSpacing = 79;     // float32
constexpr int kSouthEdge = 83;      // float32
constexpr int kWestEdge = 87;       // float32
constexpr int kElevationUnit = 91;  // 0: metres
constexpr int kName = 92;           // Pascal string of 7
constexpr int kShortCode = 100;     // Pascal string of 2
constexpr int kUtmZone = 103;
constexpr int kMapDatum = 104;  // 31 bytes
constexpr int kDatum = 135;
constexpr int kHemisphere = 136;
constexpr int kMaker = 137;        // Pascal string of 29
constexpr int kFipsZone = 167;     // int16
constexpr int kSouthEdge64 = 169;  // float64
constexpr int kWestEdge64 = 177;   // float64
// 185 to 191, spare in the record: the counts of invented samples.
constexpr int kInventedAt = 185;  // 1: the counts follow
constexpr int kFilledAt = 186;    // 24 bits
constexpr int kOutsideAt = 189;   // 24 bits

template <typename T>
void Put(std::array<unsigned char, kHeaderBytes>& header, int at, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  // The record is little-endian whatever the machine.
  for (std::size_t i = 0; i < sizeof(T); ++i)
    header[at + i] =
        std::endian::native == std::endian::little ? bytes[i] : bytes[sizeof(T) - 1 - i];
}

void Put24(std::array<unsigned char, kHeaderBytes>& header, int at, long value) {
  for (int i = 0; i < 3; ++i) header[at + i] = static_cast<unsigned char>(value >> (8 * i) & 0xff);
}

long Get24(std::span<const unsigned char> header, int at) {
  return header[at] | header[at + 1] << 8 | header[at + 2] << 16;
}

void PutPascal(std::array<unsigned char, kHeaderBytes>& header, int at, int room,
               std::string_view text) {
  if (text.size() > static_cast<std::size_t>(room)) text = text.substr(0, room);
  header[at] = static_cast<unsigned char>(text.size());
  std::memcpy(header.data() + at + 1, text.data(), text.size());
}

}  // namespace

std::array<unsigned char, kHeaderBytes> MakeHeader(const HeaderFacts& facts) {
  std::array<unsigned char, kHeaderBytes> header{};
  std::memset(header.data(), ' ', kRecord);
  std::memcpy(header.data(), kLines.data(), kLines.size());

  header[kDemKind] = 1;
  header[kPrecision] = 0;
  header[kSpacingUnit] = 1;
  Put<std::int16_t>(header, kColumns, kTileSide);
  Put<std::int16_t>(header, kRows, kTileSide);
  Put<float>(header, kHighest, facts.Highest);
  Put<float>(header, kLowest, facts.Lowest);
  Put<float>(header, kLatSpacing, 3);
  Put<float>(header, kLonSpacing, 3);
  Put<float>(header, kSouthEdge, static_cast<float>(facts.Tile.South));
  Put<float>(header, kWestEdge, static_cast<float>(facts.Tile.West));
  header[kElevationUnit] = 0;
  PutPascal(header, kName, 7, TileFileName(facts.Tile).substr(0, 7));
  PutPascal(header, kShortCode, 2, "");
  // The zone of the tile's middle, 1 to 60.
  header[kUtmZone] = static_cast<unsigned char>((facts.Tile.West + 180) / 6 % 60 + 1);
  PutPascal(header, kMapDatum, 30, "WGS84");
  header[kDatum] = 0;
  header[kHemisphere] = facts.Tile.South >= 0 ? 'N' : 'S';
  std::string maker = kHeaderMaker;
  if (!facts.Sources.empty()) maker += " " + facts.Sources;
  PutPascal(header, kMaker, 29, maker);
  Put<std::int16_t>(header, kFipsZone, 0);
  Put<double>(header, kSouthEdge64, facts.Tile.South);
  Put<double>(header, kWestEdge64, facts.Tile.West);
  // A tile has 1,442,401 samples, which 24 bits hold.
  header[kInventedAt] = 1;
  Put24(header, kFilledAt, facts.Invented.Filled);
  Put24(header, kOutsideAt, facts.Invented.Outside);
  return header;
}

bool IsOwnHeader(std::span<const unsigned char> header) {
  if (header.size() < static_cast<std::size_t>(kHeaderBytes)) return false;
  if (std::memcmp(header.data(), kLines.data(), kLines.size()) != 0) return false;
  std::string_view maker = kHeaderMaker;
  std::size_t length = header[kMaker];
  if (length < maker.size() || length > 29) return false;
  return std::memcmp(header.data() + kMaker + 1, maker.data(), maker.size()) == 0;
}

std::optional<InventedCounts> RecordedInvented(std::span<const unsigned char> header) {
  if (!IsOwnHeader(header) || header[kInventedAt] != 1) return std::nullopt;
  return InventedCounts{Get24(header, kFilledAt), Get24(header, kOutsideAt)};
}

}  // namespace tiles
