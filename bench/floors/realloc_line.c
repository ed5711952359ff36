/* The floor of keeping a long line in the C library's heap: standard input
   read 256 bytes at a time straight into one buffer that realloc doubles. */
#include <stdlib.h>
#include <unistd.h>

int main(void) {
  size_t capacity = 256, length = 0;
  char* line = malloc(capacity);
  ssize_t count = 0;
  while (line != NULL && (count = read(0, line + length, 256)) > 0) {
    length += (size_t)count;
    if (capacity - length < 256) line = realloc(line, capacity *= 2);
  }
  return line == NULL;
}
