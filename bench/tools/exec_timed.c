/* Runs a program with KIBRA_EXEC_NS set to the CLOCK_MONOTONIC time, in
 * nanoseconds, taken just before the exec, for bench/tools/first_commit.c.
 *   kibra_exec_timed PROGRAM [ARGUMENT...] */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: kibra_exec_timed PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  char text[32];
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  snprintf(text, sizeof text, "%lld", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  setenv("KIBRA_EXEC_NS", text, 1);
  execv(argv[1], argv + 1);
  perror("kibra_exec_timed: exec");
  return 127;
}
