// A program that never calls startProgram: its first statement starts it,
// so a sum beyond the double range stops it with run-time error 205, as in
// any program, instead of going on with an infinity.
#include "console_runtime.hpp"

using namespace console_runtime;

namespace never_started {

Real sum;

void main() {
  writeText(0, "Started by its first statement");
  checkIO();
  endLine();
  checkIO();
  sum = 1.7e308;
  sum = sum + 1.7e308;
  writeFixed(0, 2, sum);
  checkIO();
  endLine();
  checkIO();
  endProgram();
}

}  // namespace never_started

int main() { never_started::main(); }
