/* The floor of reading a long line on Windows: standard input read with
   ReadFile 256 bytes at a time up to the read that brings less, where the
   line ends, and nothing else: the reads bisect_lookup.exe makes. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main(void) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[256];
  DWORD count = 0;
  while (ReadFile(input, buffer, sizeof buffer, &count, NULL) && count == sizeof buffer) {
  }
  return 0;
}
