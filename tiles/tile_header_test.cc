#include "tiles/tile_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace tiles {
namespace {

template <typename T>
T At(const std::array<unsigned char, kHeaderBytes>& header, int offset) {
  // Little-endian, whatever the machine.
  std::uint64_t bits = 0;
  for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i) bits = bits << 8 | header[offset + i];
  T value;
  if constexpr (sizeof(T) == 2) {
    auto narrow = static_cast<std::uint16_t>(bits);
    std::memcpy(&value, &narrow, 2);
  } else if constexpr (sizeof(T) == 4) {
    auto narrow = static_cast<std::uint32_t>(bits);
    std::memcpy(&value, &narrow, 4);
  } else {
    std::memcpy(&value, &bits, 8);
  }
  return value;
}

std::string Pascal(const std::array<unsigned char, kHeaderBytes>& header, int offset) {
  return std::string(reinterpret_cast<const char*>(header.data()) + offset + 1, header[offset]);
}

TEST(TileHeader, LayoutOfTheRecord) {
  HeaderFacts facts{{7, 49}, 687, -12, "N49E007.hgt", {158664, 1009680}};
  std::array<unsigned char, kHeaderBytes> h = MakeHeader(facts);

  // The identifying lines, blank-padded to the record.
  std::string lines(reinterpret_cast<const char*>(h.data()), 60);
  EXPECT_EQ(lines, "*MICRODEM v.2\r60\r192\r" + std::string(39, ' '));

  EXPECT_EQ(h[60], 1);  // arc-second data
  EXPECT_EQ(h[61], 0);  // 16-bit integers
  EXPECT_EQ(h[62], 1);  // spacing in seconds
  EXPECT_EQ(At<std::int16_t>(h, 63), 1201);
  EXPECT_EQ(At<std::int16_t>(h, 65), 1201);
  EXPECT_EQ(At<float>(h, 67), 687.0f);
  EXPECT_EQ(At<float>(h, 71), -12.0f);
  EXPECT_EQ(At<float>(h, 75), 3.0f);
  EXPECT_EQ(At<float>(h, 79), 3.0f);
  EXPECT_EQ(At<float>(h, 83), 49.0f);
  EXPECT_EQ(At<float>(h, 87), 7.0f);
  EXPECT_EQ(h[91], 0);  // metres
  EXPECT_EQ(Pascal(h, 92), "N49E007");
  EXPECT_LE(h[100], 2);
  EXPECT_EQ(h[103], 32);  // the UTM zone of 7.5 degrees east
  EXPECT_LE(h[104], 30);  // the map datum record: 31 bytes
  EXPECT_EQ(h[136], 'N');
  EXPECT_EQ(Pascal(h, 137), "orolift-tiles N49E007.hgt");
  EXPECT_EQ(At<std::int16_t>(h, 167), 0);
  EXPECT_EQ(At<double>(h, 169), 49.0);
  EXPECT_EQ(At<double>(h, 177), 7.0);
  // The spare end of the record: the counts of invented samples, 24 bits each.
  EXPECT_EQ(h[185], 1);
  EXPECT_EQ(h[186] | h[187] << 8 | h[188] << 16, 158664);
  EXPECT_EQ(h[189] | h[190] << 8 | h[191] << 16, 1009680);
}

TEST(TileHeader, InventedCountsReadBack) {
  // The largest counts a tile can have, and none.
  for (InventedCounts counts :
       {InventedCounts{1442401, 1442401}, InventedCounts{0, 0}, InventedCounts{1, 0x10203}}) {
    std::array<unsigned char, kHeaderBytes> h = MakeHeader({{7, 49}, 1, 0, "x", counts});
    EXPECT_EQ(RecordedInvented(h), counts);
  }
  // The header of an earlier version, with the end of its record spare, records none; nor
  // does another maker's.
  std::array<unsigned char, kHeaderBytes> earlier = MakeHeader({{7, 49}, 1, 0, "x", {5, 6}});
  std::fill(earlier.begin() + 185, earlier.end(), 0);
  EXPECT_TRUE(IsOwnHeader(earlier));
  EXPECT_FALSE(RecordedInvented(earlier));
  std::array<unsigned char, kHeaderBytes> other = MakeHeader({{7, 49}, 1, 0, "x", {5, 6}});
  other[138] = 'X';
  EXPECT_FALSE(RecordedInvented(other));
}

TEST(TileHeader, SouthernHemisphereAndLongSourceNames) {
  HeaderFacts facts{{-75, -1}, 10, 0, "S01W075.SRTMGL1.hgt S01W076.SRTMGL1.hgt", {}};
  std::array<unsigned char, kHeaderBytes> h = MakeHeader(facts);
  EXPECT_EQ(h[136], 'S');
  EXPECT_EQ(h[103], 18);
  EXPECT_EQ(Pascal(h, 92), "S01W075");
  EXPECT_EQ(h[137], 29);  // cut to the 29 characters of its string
  EXPECT_EQ(Pascal(h, 137), std::string("orolift-tiles S01W075.SRTMGL1.hgt").substr(0, 29));
  EXPECT_EQ(h[167], 0);  // the string does not run into the next field
}

TEST(TileHeader, OwnHeaderIsRecognised) {
  std::array<unsigned char, kHeaderBytes> h = MakeHeader({{7, 49}, 1, 0, "x", {}});
  EXPECT_TRUE(IsOwnHeader(h));
  std::array<unsigned char, kHeaderBytes> other = h;
  other[138] = 'X';  // another maker's name
  EXPECT_FALSE(IsOwnHeader(other));
  std::array<unsigned char, kHeaderBytes> zeros{};
  EXPECT_FALSE(IsOwnHeader(zeros));
  EXPECT_FALSE(IsOwnHeader(std::span<const unsigned char>(h.data(), 100)));
}

}  // namespace
}  // namespace tiles
