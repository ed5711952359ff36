// constructs: the statements a program in the house style may hold that the
// five programs do not, for the stepping build's test: bodies without
// braces, an else-if chain of returns, loops in loops, a while, a block
// whose local hides one outside it.
#include <cstdint>

#include "console_runtime.hpp"

using namespace console_runtime;

namespace constructs {

std::int16_t grid[3] = {4, 5, 6};
std::int16_t total;

std::int16_t sign(std::int16_t value) {
  if (value < 0)
    return -1;
  else if (value == 0)
    return 0;
  return 1;
}

void main() {
  startProgram();

  total = 0;
  for (std::int16_t i = 0; i < 3; i = i + 1)
    for (std::int16_t j = 0; j < 2; j = j + 1) total = total + grid[i];
  std::int16_t k = 2;
  while (k > 0) k = k - 1;
  {
    std::int16_t k = 9;  // hides the k above
    total = total + k;
  }
  if (total > 100)
    writeText(0, "large");
  else
    writeInteger(0, sign(total));
  checkIO();
  endLine();
  checkIO();

  endProgram();
}

}  // namespace constructs

int main() { constructs::main(); }
