// printf and std::cout beside the runtime's statements: what they wrote is
// written out when the program ends, and before the report when it stops.
#include <cstdio>
#include <iostream>

#include "console_runtime.hpp"

using namespace console_runtime;

namespace c_streams {

double number;

void main() {
  startProgram();
  std::printf("printf, before the statements\n");
  std::cout << "std::cout, before the statements\n";
  writeText(0, "A number: ");
  checkIO();
  endWrite();
  checkIO();
  readReal(number);
  checkIO();
  skipLine();
  checkIO();
  std::printf("printf, after them\n");
  endProgram();
}

}  // namespace c_streams

int main() { c_streams::main(); }
