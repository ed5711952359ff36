// Real: a program's real number, a double whose sums follow the system's
// arithmetic rules.
#pragma once

namespace console_runtime {

// A sum is computed in the x87 extended format and rounded to a double when
// it is stored; a sum beyond the double range stops the program with
// run-time error 205 right there. So `sum = sum + value` rounds each partial
// sum before the next addition, as a program's own sums always do.
class Real {
 public:
  constexpr Real(double value = 0) : value_(value) {}
  constexpr operator double() const { return value_; }

  friend Real operator+(Real sum, double value);

 private:
  double value_;
};

}  // namespace console_runtime
