/* scan_lookup's system calls with the answer Kimura. */
#include "floor.h"

int main(void) {
  allocateLikeTheCxxRuntime();
  startLikeTheRuntime();
  SAY("Enter the name to search for\r\n");
  fetch();
  loadTheUsersCollation();
  SAY("got it!\r\n");
  SAY("The name Kimura is in the book\r\n");
  SAY("The number is 555-2377\r\n");
  endLikeTheRuntime();
}
