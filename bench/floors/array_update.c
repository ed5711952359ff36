/* array_update's system calls: one write per listed line. */
#include "floor.h"

int main(void) {
  startLikeTheRuntime();
  /* Each line stays its own SAY, since joining two literals would save a write call and the floor
     would no longer match the program's count. */
  SAY("Before modificaiton\r\n");
  SAY("Element  is 1000\r\n");
  SAY("Element  is 2\r\n");
  SAY("Element  is 3\r\n");
  SAY("Element  is 17\r\n");
  SAY("Element  is 50\r\n");
  SAY("After modificaiton\r\n");
  SAY("Element 0 is 1000\r\n");
  SAY("Element 1 is 2\r\n");
  SAY("Element 2 is 3\r\n");
  SAY("Element 3 is 17\r\n");
  SAY("Element 4 is 1949\r\n");
  endLikeTheRuntime();
}
