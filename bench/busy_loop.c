/* A loop that only computes, for the benchmark of the batch: how many of it run at once as fast
 * as one tells how far this machine's cores scale at all. busy_loop [ROUNDS] */
#include <stdlib.h>

int main(int argc, char** argv) {
  unsigned long rounds = argc > 1 ? strtoul(argv[1], 0, 10) : 400000000UL;
  volatile unsigned long sum = 0;
  for (unsigned long i = 0; i < rounds; ++i) sum += i;
  return sum == 1 ? 1 : 0;
}
