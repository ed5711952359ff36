// array_highest: prints the largest value of an array.
#include <cstdint>

#include "console_runtime.hpp"

using namespace console_runtime;

// The program's data and its main, in a namespace of their own: their names
// (index, say) stay apart from the C library's.
namespace array_highest {

std::int16_t values[5] = {8, 1, 12, 6, 2};
std::int16_t highest;
std::int16_t index;

void main() {
  startProgram();

  highest = values[0];
  for (index = 0; index <= 4; index = index + 1) {
    if (values[index] > highest) highest = values[index];  // only a greater value replaces it
  }

  writeText(0, "The highest value in the array is ");
  checkIO();
  writeInteger(0, highest);
  checkIO();
  endLine();
  checkIO();

  endProgram();
}

}  // namespace array_highest

int main() { array_highest::main(); }
