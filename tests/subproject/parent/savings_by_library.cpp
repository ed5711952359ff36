// monthly_savings's dialogue, from the shared library that holds it and the
// runtime.
int runSavings();

int main() { return runSavings(); }
