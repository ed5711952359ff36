/* The floor of reading a long line: standard input read 256 bytes at a time
   to its end, and nothing else. */
#include <unistd.h>

int main(void) {
  char buffer[256];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  return 0;
}
