/* The block floor of the benchmark: what two passes over a file cost when each does nothing but
 * move its bytes, with no line work at all.
 *
 *     block_floor [-s] SOURCE FIRST SECOND
 *
 * copies SOURCE to FIRST, then FIRST to SECOND, in blocks of 64 KiB with read and write. With
 * -s each file written is synced (fsync) before it is closed, as the conversion does with the
 * files it writes, so that the cost of the sync can be told apart from that of the bytes. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static char block[1 << 16];

static int Copy(const char* from, const char* to, int sync) {
  int in = open(from, O_RDONLY);
  if (in < 0) return 1;
  int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) {
    close(in);
    return 1;
  }
  int failed = 0;
  for (;;) {
    ssize_t got = read(in, block, sizeof block);
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    if (write(out, block, (size_t)got) != got) {
      failed = 1;
      break;
    }
  }
  if (sync && fsync(out) != 0) failed = 1;
  close(in);
  return close(out) != 0 || failed;
}

int main(int argc, char** argv) {
  int sync = argc == 5 && strcmp(argv[1], "-s") == 0;
  if (argc != 4 + sync) {
    fputs("usage: block_floor [-s] SOURCE FIRST SECOND\n", stderr);
    return 2;
  }
  char** files = argv + 1 + sync;
  if (Copy(files[0], files[1], sync) || Copy(files[1], files[2], sync)) {
    fputs("block_floor: cannot copy\n", stderr);
    return 1;
  }
  return 0;
}
