/* weekly_sales's system calls with the week of the dialogue in a file: one
   fetch brings every answer. */
#include "floor.h"

int main(void) {
  startLikeTheRuntime();
  SAY("What is the total sales for 1 day: ");
  fetch();
  SAY("What is the total sales for 2 day: ");
  SAY("What is the total sales for 3 day: ");
  SAY("What is the total sales for 4 day: ");
  SAY("What is the total sales for 5 day: ");
  SAY("What is the total sales for 6 day: ");
  SAY("What is the total sales for 7 day: ");
  SAY("The total sales for the week is 905.7500\r\n");
  SAY("Press enter key to close\r\n");
  endLikeTheRuntime();
}
