// What the terminal does with keys before a program sees them, as a
// console's line editing does: characters are echoed and gathered into a
// line that Backspace edits; Enter sends the line with a line feed; Ctrl-D
// sends what is typed and then the end of input; Ctrl-Z is the byte 26,
// shown as ^Z. Nothing reaches the program before its line is ended.

const encoder = new TextEncoder();

// Columns a character takes: two for the wide East Asian ones.
function columns(character) {
  const c = character.codePointAt(0);
  const wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xac00 && c <= 0xd7a3) ||
    (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
    (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x20000 && c <= 0x3fffd);
  return wide ? 2 : 1;
}

export class LineDiscipline {
  constructor() {
    this.typed = [];  // {bytes, shown, columns} for each character of the line
    this.ended = false;
  }

  // Keys as the terminal reports them: what to echo, the lines (bytes)
  // to send, and whether the input has ended.
  take(keys) {
    const result = { echo: '', lines: [], end: false };
    if (this.ended) return result;
    for (const key of keys.replace(/\x1b\[[0-9;]*[A-Za-z~]|\x1bO[A-Za-z]/g, '')) {
      if (key === '\r') {
        result.lines.push(this.line([10]));
        result.echo += '\r\n';
      } else if (key === '\x7f' || key === '\b') {
        const last = this.typed.pop();
        if (last) result.echo += '\b \b'.repeat(last.columns);
      } else if (key === '\x04') {
        result.lines.push(this.line([]));
        result.end = this.ended = true;
        break;
      } else if (key === '\x1a') {
        this.typed.push({ bytes: [26], shown: '^Z', columns: 2 });
        result.echo += '^Z';
      } else if (key >= ' ' && !(key >= '\x80' && key < '\xa0')) {
        this.typed.push({ bytes: [...encoder.encode(key)], shown: key, columns: columns(key) });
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
