// bisect_lookup: asks for a name and finds it in the phone book by binary
// search.
#include <cstdint>

#include "console_runtime.hpp"
#include "phone_book.hpp"

using namespace console_runtime;
using namespace phone_book;

// The program's data and its main, in a namespace named after the program,
// as in every program here.
namespace bisect_lookup {

Text searchName;
std::int32_t first, last, middle, position;
bool found;

void main() {
  startProgram(ReportForm::unhandledException);

  writeText(0, "Enter the name to search for");
  checkIO();
  endLine();
  checkIO();
  readLine(searchName);
  checkIO();
  skipLine();
  checkIO();

  first = 0;
  last = SIZE - 1;
  position = -1;
  found = false;
  while (!found && first <= last) {
    middle = (first + last) / 2;
    const int c = compareNames(names[middle], searchName);
    if (c == 0) {
      found = true;
      position = middle;
    } else if (c > 0) {  // the probed name sorts after the one sought
      last = middle - 1;
    } else {
      first = middle + 1;
    }
  }

  if (found) {
    writeText(0, "The name ");
    checkIO();
    writeText(0, searchName);
    checkIO();
    writeText(0, " is in the book");
    checkIO();
    endLine();
    checkIO();
    writeText(0, "The number is ");
    checkIO();
    writeText(0, phones[position]);
    checkIO();
    endLine();
    checkIO();
  }

  endProgram();
}

}  // namespace bisect_lookup

int main() { bisect_lookup::main(); }
