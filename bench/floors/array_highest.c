/* array_highest's system calls: its one line. */
#include "floor.h"

int main(void) {
  startLikeTheRuntime();
  SAY("The highest value in the array is 12\r\n");
  endLikeTheRuntime();
}
