// array_update: lists an array, changes one element through a procedure
// that checks the index against the array's size, and lists it again.
#include <cstdint>

#include "console_runtime.hpp"

using namespace console_runtime;

// The program's data and its main, in a namespace named after the program,
// as in every program here.
namespace array_update {

std::int16_t numbers[5] = {1000, 2, 3, 17, 50};
std::int16_t element;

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

std::int16_t index;  // the second listing's; modifyElement has an index of its own

void main() {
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

}  // namespace array_update

int main() { array_update::main(); }
