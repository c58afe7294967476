/* The text floor of the benchmark: what two passes over a text file cost when each does
 * nothing but copy it line by line with the C library.
 *
 *     text_floor SOURCE FIRST SECOND
 *
 * copies SOURCE to FIRST, then FIRST to SECOND, with fgets and fputs. The conversion reads and
 * writes each file the same way, once in the lifting pass and once in the output pass. */
#include <stdio.h>

static int Copy(const char* from, const char* to) {
  static char line[4096];
  FILE* in = fopen(from, "rb");
  if (!in) return 1;
  FILE* out = fopen(to, "wb");
  if (!out) {
    fclose(in);
    return 1;
  }
  while (fgets(line, sizeof line, in)) fputs(line, out);
  int failed = ferror(in) || ferror(out);
  fclose(in);
  return fclose(out) != 0 || failed;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fputs("usage: text_floor SOURCE FIRST SECOND\n", stderr);
    return 2;
  }
  if (Copy(argv[1], argv[2]) || Copy(argv[2], argv[3])) {
    fputs("text_floor: cannot copy\n", stderr);
    return 1;
  }
  return 0;
}
