/* collation_methods LOCALE: why compareNames collates long texts by the
   locale's tables itself: strcoll's cost grows with the square of a run of
   characters the locale ignores at its first levels, and the C library's
   other methods are no way out.

   For a name and a run of N dashes it times strcoll, wcscoll and strxfrm of
   the run; then it compares strcoll's sign with that of the strxfrm keys on
   random pairs of short texts. strxfrm is linear but gives another order
   for some pairs, so it cannot stand in for strcoll. */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

static double seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

static int sign(int value) { return (value > 0) - (value < 0); }

/* "Hoyle" and `count` dashes. */
static char* nameAndRun(size_t count) {
  char* text = malloc(count + 6);
  memcpy(text, "Hoyle", 5);
  memset(text + 5, '-', count);
  text[count + 5] = '\0';
  return text;
}

static void timeMethods(void) {
  printf("%8s %12s %12s %12s\n", "dashes", "strcoll s", "wcscoll s", "strxfrm s");
  for (size_t count = 4096; count <= 65536; count *= 2) {
    char* text = nameAndRun(count);
    wchar_t* wide = malloc((count + 6) * sizeof(wchar_t));
    mbstowcs(wide, text, count + 6);
    double start = seconds();
    const int order = strcoll("Hoyle", text);
    const double collated = seconds() - start;
    start = seconds();
    const int wideOrder = wcscoll(L"Hoyle", wide);
    const double wideCollated = seconds() - start;
    start = seconds();
    const size_t keyLength = strxfrm(NULL, text, 0);
    char* key = malloc(keyLength + 1);
    strxfrm(key, text, keyLength + 1);
    const double transformed = seconds() - start;
    printf("%8zu %12.4f %12.4f %12.4f  (signs %d %d, key of %zu bytes)\n", count, collated, wideCollated, transformed,
           sign(order), sign(wideOrder), keyLength);
    free(key);
    free(wide);
    free(text);
  }
}

/* Random texts of up to seven pieces from an alphabet. */
struct Alphabet {
  const char* name;
  const char* const* pieces;
  int count;
};

static const char* const printable[] = {"a", "A", "b", "h", "H", "x", "X", "0", "9", "-", " ", "'", ".", ",", "_"};
/* Many of them ignored at the first levels, combining, or no valid UTF-8. */
static const char* const mixed[] = {"a",        "A",        "b",        "h",        "H",
                                    "-",        " ",        "'",        "\t",       "\x01",
                                    "\x7f",     "0",        "9",        ".",        ",",
                                    "_",        "ch",       "ss",       "z",        "Z",
                                    "\xc3\xa9", "\xc3\xa4", "\xc3\x9f", "\xcc\x81", "\xe2\x80\x8b",
                                    "\xc2\xa0", "\xff",     "\x80"};
static const struct Alphabet alphabets[] = {
    {"printable ASCII", printable, (int)(sizeof printable / sizeof printable[0])},
    {"letters, marks and bytes beyond ASCII", mixed, (int)(sizeof mixed / sizeof mixed[0])},
};

static void randomText(char* text, const struct Alphabet* alphabet) {
  const int count = rand() % 8;
  text[0] = '\0';
  for (int i = 0; i < count; ++i) strcat(text, alphabet->pieces[rand() % alphabet->count]);
}

static void compareOrders(const struct Alphabet* alphabet) {
  static char a[64], b[64], keyA[4096], keyB[4096];
  long differ = 0;
  const long pairs = 200000;
  srand(26);
  for (long i = 0; i < pairs; ++i) {
    randomText(a, alphabet);
    randomText(b, alphabet);
    strxfrm(keyA, a, sizeof keyA);
    strxfrm(keyB, b, sizeof keyB);
    if (sign(strcoll(a, b)) == sign(strcmp(keyA, keyB))) continue;
    if (differ++ < 3) printf("  strcoll and strxfrm disagree on \"%s\" and \"%s\"\n", a, b);
  }
  printf("%s: strxfrm keys give another order than strcoll for %ld of %ld random pairs\n", alphabet->name, differ,
         pairs);
}

int main(int argc, char** argv) {
  if (argc != 2 || setlocale(LC_ALL, argv[1]) == NULL) {
    fprintf(stderr, "usage: collation_methods LOCALE (an installed one)\n");
    return 2;
  }
  timeMethods();
  for (size_t i = 0; i < sizeof alphabets / sizeof alphabets[0]; ++i) compareOrders(&alphabets[i]);
  return 0;
}
