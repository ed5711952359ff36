// array_update: lists an array, changes one element through a procedure
// that checks the index against the array's size, and lists it again.
#include <cstdint>

#include "console_runtime.hpp"

using namespace console_runtime;

std::int16_t numbers[5] = {1000, 2, 3, 17, 50};
std::int16_t element;
std::int16_t index;

void modifyElement(std::int16_t values[], std::int16_t index, std::int16_t size) {
  // A negative index is refused like one beyond the end: nothing outside the
  // array is touched.
  if (index >= 0 && index < size) {
    values[index] = 1949;
  } else {
    writeText(0, " index is out of bounds");
    checkIO();
    endLine();
    checkIO();
  }
}

int main() {
  startProgram();

  writeText(0, "Before modificaiton");
  checkIO();
  endLine();
  checkIO();
  for (const std::int16_t value : numbers) {
    element = value;
    writeText(0, "Element  is ");
    checkIO();
    writeInteger(0, element);
    checkIO();
    endLine();
    checkIO();
  }

  modifyElement(numbers, 4, 5);

  writeText(0, "After modificaiton");
  checkIO();
  endLine();
  checkIO();
  for (index = 0; index <= 4; index = index + 1) {
    writeText(0, "Element ");
    checkIO();
    writeInteger(0, index);
    checkIO();
    writeText(0, " is ");
    checkIO();
    writeInteger(0, numbers[index]);
    checkIO();
    endLine();
    checkIO();
  }

  endProgram();
}
