// weekly_sales: asks for the sales of each day of a week and prints the
// week's total with four decimals.
#include <cstdint>

#include "console_runtime.hpp"

using namespace console_runtime;

// The program's data and its main, in a namespace named after the program,
// as in every program here.
namespace weekly_sales {

double sales[7];
std::int16_t day;
double totalSales;

// The sum of the first `count` values. A Real rounds each partial sum to a
// double before the next addition; one beyond the double range stops the
// program with run-time error 205.
double getTotal(const double values[], std::int16_t count) {
  Real sum = 0;
  for (std::int16_t i = 0; i < count; i = i + 1) sum = sum + values[i];
  return sum;
}

void main() {
  startProgram();

  for (day = 0; day <= 6; day = day + 1) {
    writeText(0, "What is the total sales for ");
    checkIO();
    writeInteger(0, day + 1);
    checkIO();
    writeText(0, " day: ");
    checkIO();
    endWrite();
    checkIO();
    readReal(sales[day]);
    checkIO();
    skipLine();
    checkIO();
  }

  totalSales = getTotal(sales, 7);

  writeText(0, "The total sales for the week is ");
  checkIO();
  writeFixed(6, 4, totalSales);
  checkIO();
  endLine();
  checkIO();
  writeText(0, "Press enter key to close");
  checkIO();
  endLine();
  checkIO();
  skipLine();
  checkIO();

  endProgram();
}

}  // namespace weekly_sales

int main() { weekly_sales::main(); }
