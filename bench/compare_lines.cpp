// compare_lines: two lines from standard input, ordered as compareNames
// orders names, and which comes first: two long texts compared, as a
// library user compares lines, where bisect_lookup only ever compares a
// line with a short name.
#include "console_runtime.hpp"
#include "phone_book.hpp"

using namespace console_runtime;

namespace compare_lines {

Text first, second;

void main() {
  startProgram(ReportForm::unhandledException);
  readLine(first);
  checkIO();
  skipLine();
  checkIO();
  readLine(second);
  checkIO();
  skipLine();
  checkIO();
  const int order = phone_book::compareNames(first, second);
  writeText(0, order < 0 ? "first" : order > 0 ? "second" : "equal");
  checkIO();
  endLine();
  checkIO();
  endProgram();
}

}  // namespace compare_lines

int main() { compare_lines::main(); }
