/* The floor of the converter's own bytes: what a conversion costs when it moves exactly the
 * bytes the converter moves and does no line work at all.
 *
 *     bytes_floor READ WRITE SIZE [READ WRITE SIZE]...
 *
 * Each pass reads the file READ in blocks of 64 KiB while SIZE bytes are written to WRITE in
 * step with the reading, then syncs WRITE (fsync) and closes it, as the conversion does with
 * each file it writes. A pass may read the file that the pass before it wrote. For a lifting
 * pass and an output pass: SOURCE FIRST SIZE_OF_TEMP1 FIRST SECOND SIZE_OF_OUTPUT. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char block[1 << 16];
static char filler[1 << 16];

static int WriteSome(int out, long long* left, long long amount) {
  if (amount > *left) amount = *left;
  while (amount > 0) {
    size_t size = amount < (long long)sizeof filler ? (size_t)amount : sizeof filler;
    ssize_t put = write(out, filler, size);
    if (put <= 0) return 1;
    amount -= put;
    *left -= put;
  }
  return 0;
}

static int Pass(const char* from, const char* to, long long size) {
  int in = open(from, O_RDONLY);
  if (in < 0) return 1;
  off_t total = lseek(in, 0, SEEK_END);
  lseek(in, 0, SEEK_SET);
  int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) {
    close(in);
    return 1;
  }
  int failed = 0;
  long long read_so_far = 0, left = size;
  for (;;) {
    ssize_t got = read(in, block, sizeof block);
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    read_so_far += got;
    /* As many bytes written by now as the share of the file read promises. */
    long long due = total > 0 ? size * read_so_far / total : size;
    if (WriteSome(out, &left, due - (size - left))) {
      failed = 1;
      break;
    }
  }
  if (!failed && WriteSome(out, &left, left)) failed = 1;
  if (fsync(out) != 0) failed = 1;
  close(in);
  return close(out) != 0 || failed;
}

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 1) % 3 != 0) {
    fputs("usage: bytes_floor READ WRITE SIZE [READ WRITE SIZE]...\n", stderr);
    return 2;
  }
  memset(filler, 'x', sizeof filler);
  for (int i = 1; i + 2 < argc; i += 3) {
    if (Pass(argv[i], argv[i + 1], atoll(argv[i + 2]))) {
      fputs("bytes_floor: cannot copy\n", stderr);
      return 1;
    }
  }
  return 0;
}
