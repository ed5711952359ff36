// printf and std::cout beside the runtime's statements: what they wrote is
// written out when the program ends, and before the report when it stops.
#include <cstdio>
#include <iostream>

#include "console_runtime.hpp"

using namespace console_runtime;

namespace c_streams {

double first, second;

void main() {
  startProgram();
  writeText(0, "Two numbers: ");
  checkIO();
  endWrite();
  checkIO();
  readReal(first);
  checkIO();
  skipLine();
  checkIO();
  std::printf("printf, between the statements\n");
  std::cout << "std::cout, between them\n";
  readReal(second);
  checkIO();
  skipLine();
  checkIO();
  endProgram();
}

}  // namespace c_streams

int main() { c_streams::main(); }
