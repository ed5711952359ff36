/* with_input FILE [PROGRAM]: runs PROGRAM with FILE as its standard input, in
   this same process (hyperfine gives its commands no input of their own).
   Without PROGRAM it ends after opening FILE: the cost that is subtracted
   from every measurement. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: with_input FILE [PROGRAM]\n", stderr);
    return 2;
  }
  const int input = open(argv[1], O_RDONLY);
  if (input < 0 || dup2(input, 0) < 0) {
    perror(argv[1]);
    return 2;
  }
  close(input);
  if (argc == 2) _exit(0);
  execv(argv[2], argv + 2);
  perror(argv[2]);
  return 2;
}
