// monthly_savings: asks how much is put aside each month and prints the
// savings after each month of a year, with two decimals.
#include <cstdint>

#include "console_runtime.hpp"

using namespace console_runtime;

// The program's data and its main, in a namespace of their own: their names
// stay apart from the C library's.
namespace monthly_savings {

double deposit;
std::int16_t month;
Real savings;  // a sum beyond the double range stops the program with run-time error 205

void main() {
  startProgram();

  writeText(0, "How much do you save each month: ");
  checkIO();
  endWrite();
  checkIO();
  readReal(deposit);
  checkIO();
  skipLine();
  checkIO();

  savings = 0;
  for (month = 1; month <= 12; month = month + 1) {
    savings = savings + deposit;
    writeText(0, "After month ");
    checkIO();
    writeInteger(2, month);
    checkIO();
    writeText(0, " you have ");
    checkIO();
    writeFixed(8, 2, savings);
    checkIO();
    endLine();
    checkIO();
  }

  endProgram();
}

}  // namespace monthly_savings

int main() { monthly_savings::main(); }
