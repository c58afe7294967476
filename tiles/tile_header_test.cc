#include "tiles/tile_header.h"

#include <gtest/gtest.h>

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
  HeaderFacts facts{{7, 49}, 687, -12, "N49E007.hgt"};
  std::array<unsigned char, kHeaderBytes> h = MakeHeader(facts);
  ASSERT_EQ(h.size(), 192u);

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
  for (int i = 185; i < 192; ++i) EXPECT_EQ(h[i], 0) << "spare byte " << i;
}

TEST(TileHeader, SouthernHemisphereAndLongSourceNames) {
  HeaderFacts facts{{-75, -1}, 10, 0, "S01W075.SRTMGL1.hgt S01W076.SRTMGL1.hgt"};
  std::array<unsigned char, kHeaderBytes> h = MakeHeader(facts);
  EXPECT_EQ(h[136], 'S');
  EXPECT_EQ(h[103], 18);
  EXPECT_EQ(Pascal(h, 92), "S01W075");
  EXPECT_EQ(h[137], 29);  // cut to the 29 characters of its string
  EXPECT_EQ(Pascal(h, 137), std::string("orolift-tiles S01W075.SRTMGL1.hgt").substr(0, 29));
  EXPECT_EQ(h[167], 0);  // the string does not run into the next field
}

TEST(TileHeader, OwnHeaderIsRecognised) {
  std::array<unsigned char, kHeaderBytes> h = MakeHeader({{7, 49}, 1, 0, "x"});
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
