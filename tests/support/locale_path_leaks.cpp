// LeakSanitizer, in a test that loads the tests' own locales: the C library
// keeps the list of LOCPATH's folders it makes to load a locale from there.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }
