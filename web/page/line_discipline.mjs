// What the terminal does with keys before a program sees them, as a
// console's line editing does: characters are echoed and gathered into a
// line that Backspace edits; Enter sends the line with a line feed; Tab is
// the byte 9, echoed to the next tab stop; Ctrl-D sends what is typed and
// then the end of input; Ctrl-Z is the byte 26, shown as ^Z; Ctrl-C
// interrupts the program, the line typed and any keys after it dropped.
// Nothing reaches the program before its line is ended.
//
// Backspace takes back one character as the reader sees it (a letter with
// its accents, an emoji sequence), from the line and from the screen alike.
import { textColumns } from './cell_widths.mjs';

const encoder = new TextEncoder();
const graphemes = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
const tabStop = 8;

// Whether `character` typed after `text` continues its last character.
function continues(text, character) {
  let last = '';
  for (const { segment } of graphemes.segment(text + character)) last = segment;
  return last.length > character.length;
}

export class LineDiscipline {
  constructor() {
    this.typed = [];  // {text, bytes, columns, plain} for each character of the line
    this.start = 0;  // the column the line began in
    this.half = '';  // the first half of a surrogate pair, its second still to come
    this.ended = false;
  }

  // Keys as the terminal reports them, the cursor in `column` (for the tab
  // stops): what to echo, the lines (bytes) to send, whether the input has
  // ended and whether the program is interrupted.
  take(keys, column = 0) {
    const result = { echo: '', lines: [], end: false, interrupt: false };
    if (this.ended) return result;
    if (this.typed.length === 0) this.start = column;
    keys = this.half + keys;
    this.half = /[\ud800-\udbff]$/.test(keys) ? keys.slice(-1) : '';
    if (this.half) keys = keys.slice(0, -1);
    for (const key of keys.replace(/\x1b\[[0-9;]*[A-Za-z~]|\x1bO[A-Za-z]/g, '')) {
      if (key === '\r') {
        result.lines.push(this.line([10]));
        result.echo += '\r\n';
        this.start = 0;
      } else if (key === '\x7f' || key === '\b') {
        const last = this.typed.pop();
        if (last) result.echo += '\b \b'.repeat(last.columns);
      } else if (key === '\x03') {
        this.typed = [];
        result.echo += '^C';
        result.lines = [];
        result.interrupt = this.ended = true;
        break;
      } else if (key === '\x04') {
        result.lines.push(this.line([]));
        result.end = this.ended = true;
        break;
      } else if (key === '\x1a') {
        this.typed.push({ text: '^Z', bytes: [26], columns: 2 });
        result.echo += '^Z';
      } else if (key === '\t') {
        const at = this.start + this.typed.reduce((sum, character) => sum + character.columns, 0);
        this.typed.push({ text: '\t', bytes: [9], columns: tabStop - (at % tabStop) });
        result.echo += '\t';
      } else if (key >= ' ' && !(key >= '\x80' && key < '\xa0')) {
        const last = this.typed.at(-1);
        if (last?.plain && continues(last.text, key)) {
          last.text += key;
          last.bytes.push(...encoder.encode(key));
          last.columns = textColumns(last.text);
        } else {
          this.typed.push({ text: key, bytes: [...encoder.encode(key)], columns: textColumns(key), plain: true });
        }
        result.echo += key;
      }
    }
    result.lines = result.lines.filter((line) => line.length > 0);
    return result;
  }

  line(end) {
    const bytes = Uint8Array.from([...this.typed.flatMap((character) => character.bytes), ...end]);
    this.typed = [];
    return bytes;
  }
}
