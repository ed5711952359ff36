// The shared library's entry to the example's dialogue, which it holds with
// the runtime.
namespace monthly_savings {
void main();
}

int runSavings() {
  monthly_savings::main();
  return 0;  // not reached: the dialogue ends the process
}
