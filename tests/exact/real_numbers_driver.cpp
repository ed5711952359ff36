// Runs writeFixed's formatting and readReal's conversion on the cases the
// exact model sends, one per line on standard input:
//   W <decimals> <the double's 64 bits in hexadecimal>  ->  the text
//   R <token>                                            ->  the double's bits, or 106
// and answers each on a line of standard output. The floating-point traps
// stay off here: a value beyond the double range comes back as infinity.
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "arithmetic/extended.hpp"
#include "error_numbers.hpp"
#include "real_reading.hpp"
#include "real_writing.hpp"

using namespace console_runtime;

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.rfind("W ", 0) == 0) {
      int decimals = 0;
      std::uint64_t bits = 0;
      std::sscanf(line.c_str() + 2, "%d %" SCNx64, &decimals, &bits);
      std::cout << formatFixed(decimals, std::bit_cast<double>(bits)).view() << '\n';
    } else if (line.rfind("R ", 0) == 0) {
      const std::optional<Extended> value = convertToken(std::string_view{line}.substr(2));
      if (!value) {
        std::cout << invalidNumericFormat << '\n';
        continue;
      }
      char bits[17];
      std::snprintf(bits, sizeof bits, "%016" PRIx64, std::bit_cast<std::uint64_t>(roundToDouble(*value)));
      std::cout << bits << '\n';
    } else {
      std::cout << "?\n";
    }
  }
}
