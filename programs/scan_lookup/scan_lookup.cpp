// scan_lookup: asks for a name and looks for it in the phone book entry by
// entry, from the first to the last.
#include <cstdint>

#include "console_runtime.hpp"
#include "phone_book.hpp"

using namespace console_runtime;
using phone_book::boundedNames;
using phone_book::boundedPhones;
using phone_book::compareNames;
using phone_book::SIZE;

// The program's data and its main, in a namespace of their own: their names
// (index, say) stay apart from the C library's.
namespace scan_lookup {

BoundedText searchName;
std::int16_t index;
bool found;

void main() {
  startProgram(ReportForm::unhandledException);

  writeText(0, "Enter the name to search for");
  checkIO();
  endLine();
  checkIO();
  readLine(searchName);  // characters beyond the 255th go with the rest of the line
  checkIO();
  skipLine();
  checkIO();

  index = 0;
  found = false;
  while (!found && index < SIZE) {
    const int c = compareNames(boundedNames[index], searchName);
    if (c == 0) {
      found = true;
      writeText(0, "got it!");
      checkIO();
      endLine();
      checkIO();
    } else {
      index = index + 1;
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
    writeText(0, boundedPhones[index]);
    checkIO();
    endLine();
    checkIO();
  }

  endProgram();
}

}  // namespace scan_lookup

int main() { scan_lookup::main(); }
