// How many of the terminal's columns a character takes. The terminal draws
// with these widths (registered as its Unicode version) and the line
// discipline erases with them, so that Backspace takes from the screen
// exactly what it takes from the line.

const zeroWidth = /[\p{Mn}\p{Me}\p{Cf}]/u;  // accents, variation selectors, joiners
const wide = /[\p{Emoji_Presentation}]/u;

export function columns(codePoint) {
  if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0)) return 0;
  if (codePoint < 0x7f) return 1;
  const character = String.fromCodePoint(codePoint);
  if (zeroWidth.test(character)) return 0;
  const eastAsianWide = (codePoint >= 0x1100 && codePoint <= 0x115f) || (codePoint >= 0x2e80 && codePoint <= 0xa4cf) ||
    (codePoint >= 0xac00 && codePoint <= 0xd7a3) || (codePoint >= 0xf900 && codePoint <= 0xfaff) ||
    (codePoint >= 0xfe30 && codePoint <= 0xfe4f) || (codePoint >= 0xff00 && codePoint <= 0xff60) ||
    (codePoint >= 0xffe0 && codePoint <= 0xffe6) || (codePoint >= 0x20000 && codePoint <= 0x3fffd);
  return eastAsianWide || wide.test(character) ? 2 : 1;
}

// The columns of a text.
export function textColumns(text) {
  let sum = 0;
  for (const character of text) sum += columns(character.codePointAt(0));
  return sum;
}

// The widths as xterm.js takes a Unicode version: a character of no width
// joins the cell before it. Its properties come packed as xterm.js packs
// them: the width times two, plus one for a character that joins.
export const cellWidths = {
  version: 'console-page',
  wcwidth: columns,
  charProperties(codePoint, preceding) {
    let width = columns(codePoint);
    const before = (preceding >> 1) & 3;
    const joins = width === 0 && preceding !== 0 && before !== 0;
    if (joins) width = before;
    return (width << 1) | (joins ? 1 : 0);
  },
};
