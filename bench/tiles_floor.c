/* The floor of the tile benchmark: what making a tile from a 3" .hgt costs with nothing but the
 * C library: read the whole .hgt, swap the bytes of each sample, turn its rows from the north
 * into columns from the south, and write the tile with a header of zeros.
 *
 *     tiles_floor HGT TILE [HGT TILE]...
 */
#include <stdio.h>
#include <string.h>

enum { kSide = 1201, kHeader = 192 };

static unsigned char hgt[kSide * kSide * 2], tile[kHeader + kSide * kSide * 2];

static int Convert(const char* from, const char* to) {
  FILE* in = fopen(from, "rb");
  if (!in) return 1;
  size_t got = fread(hgt, 1, sizeof hgt, in);
  fclose(in);
  if (got != sizeof hgt) return 1;
  memset(tile, 0, kHeader);
  for (int c = 0; c < kSide; ++c)
    for (int k = 0; k < kSide; ++k) {
      const unsigned char* sample = hgt + 2 * ((kSide - 1 - k) * kSide + c); /* big-endian */
      unsigned char* out = tile + kHeader + 2 * (c * kSide + k);
      out[0] = sample[1];
      out[1] = sample[0];
    }
  FILE* out = fopen(to, "wb");
  if (!out) return 1;
  size_t wrote = fwrite(tile, 1, sizeof tile, out);
  return (fclose(out) != 0) | (wrote != sizeof tile);
}

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    fputs("usage: tiles_floor HGT TILE [HGT TILE]...\n", stderr);
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2)
    if (Convert(argv[i], argv[i + 1])) {
      fprintf(stderr, "tiles_floor: cannot make %s from %s\n", argv[i + 1], argv[i]);
      return 1;
    }
  return 0;
}
