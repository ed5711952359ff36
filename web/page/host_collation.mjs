// The collation a module's phone book compares names in, given to it as
// the import console_host.collate: Intl.Collator's for a language, or byte
// order where the language is C (or none). A text that is not UTF-8 is
// compared as decoded with replacement characters; where the collation
// calls two texts equal, the program's own byte order decides.

const utf8 = new TextDecoder();

function byteOrder(a, b) {
  const common = Math.min(a.length, b.length);
  for (let i = 0; i < common; ++i) {
    if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return Math.sign(a.length - b.length);
}

// A comparison of two texts' bytes, -1, 0 or 1, in the collation of
// `locales` (a language tag or a list of them, as Intl takes them; null
// for byte order).
export function languageCollation(locales) {
  const wanted = [locales ?? []].flat();
  if (wanted.length === 0 || Intl.Collator.supportedLocalesOf(wanted).length === 0) return byteOrder;
  const collator = new Intl.Collator(wanted, { usage: 'sort', sensitivity: 'variant' });
  return (a, b) => Math.sign(collator.compare(utf8.decode(a), utf8.decode(b)));
}

// The language whose collation the environment names, as a language tag
// (LC_ALL, then LC_COLLATE, then LANG, as the C library looks): null for
// the C locale or none.
export function environmentLanguage(environment) {
  const name = [environment.LC_ALL, environment.LC_COLLATE, environment.LANG].find((value) => value) ?? '';
  const [, language, territory] = /^([a-z]{2,3})(?:_([A-Z]{2}))?(?:[.@]|$)/.exec(name) ?? [];
  if (!language) return null;  // C, C.UTF-8, POSIX
  return territory ? `${language}-${territory}` : language;
}
