// Runs a program with transparent huge pages off for its process (prctl PR_SET_THP_DISABLE), to
// measure packing where the system gives none: vx_no_thp PROGRAM [ARGUMENTS...]
#include <stdio.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: vx_no_thp PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    perror("vx_no_thp: prctl");
    return 1;
  }
  execvp(argv[1], argv + 1);
  perror("vx_no_thp: exec");
  return 127;
}
