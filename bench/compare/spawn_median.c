/* Start-up time of a short run: spawns a command RUNS times, one after another, and prints the
 * median and the fastest wall-clock time in milliseconds. Measured in C, because a Python or
 * /usr/bin/time wrapper costs as much as the run being measured.
 *
 *     spawn_median RUNS OUTPUT -- COMMAND [ARG...]
 *
 * OUTPUT (or "-" for none) is removed before each run, so each run writes a new file. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 5 || strcmp(argv[3], "--") != 0) {
    fprintf(stderr, "usage: spawn_median RUNS OUTPUT -- COMMAND [ARG...]\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const char* output = argv[2];
  if (runs < 1 || runs > 100000) return 2;
  double* ms = malloc(sizeof *ms * (size_t)runs);
  if (ms == NULL) return 1;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (int i = 0; i < runs; ++i) {
    if (strcmp(output, "-") != 0) unlink(output);
    struct timespec a, b;
    clock_gettime(CLOCK_MONOTONIC, &a);
    pid_t pid;
    if (posix_spawn(&pid, argv[4], &quiet, NULL, argv + 4, environ) != 0) {
      perror(argv[4]);
      return 1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "%s failed\n", argv[4]);
      return 1;
    }
    clock_gettime(CLOCK_MONOTONIC, &b);
    ms[i] = (double)(b.tv_sec - a.tv_sec) * 1e3 + (double)(b.tv_nsec - a.tv_nsec) / 1e6;
  }
  qsort(ms, (size_t)runs, sizeof *ms, by_value);
  printf("%.3f %.3f\n", ms[runs / 2], ms[0]);
  free(ms);
  return 0;
}
