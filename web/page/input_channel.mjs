// Standard input between the page and the Worker a program runs in. The
// program's reads must wait for the terminal, and a Worker can only wait
// synchronously on shared memory: the Worker asks for bytes and sleeps on
// the channel's state until the page has put a line (or the end of input)
// there.

const state = 0, length = 1;  // the control words
const idle = 0, asked = 1, answered = 2;
const room = 64 * 1024;

export function newChannel() {
  return new SharedArrayBuffer(8 + room);
}

// The Worker's side: one read of up to `into.length` bytes, waiting for
// them. `ask` tells the page that a read waits.
export function readFromPage(channel, into, ask) {
  const control = new Int32Array(channel, 0, 2);
  const wanted = Math.min(into.length, room);
  Atomics.store(control, state, asked);
  ask(wanted);
  while (Atomics.load(control, state) !== answered) Atomics.wait(control, state, asked);
  const got = Atomics.load(control, length);
  into.set(new Uint8Array(channel, 8, got));
  Atomics.store(control, state, idle);
  return got;
}

// The page's side: the lines typed and not yet read, handed to a waiting
// read one line at a time, as a console's line editing hands them over.
export class PageInput {
  constructor(channel) {
    this.channel = channel;
    this.lines = [];
    this.ended = false;
    this.wanted = 0;  // the size of the read that waits, 0 for none
    this.onGiven = null;  // told the bytes each read is given
  }

  // A read waits for up to `wanted` bytes.
  asked(wanted) {
    this.wanted = wanted;
    this.answer();
  }

  send(line) {
    if (line.length > 0) this.lines.push(line);
    this.answer();
  }

  end() {
    this.ended = true;
    this.answer();
  }

  waiting() {
    return this.wanted > 0;
  }

  answer() {
    if (!this.wanted || (this.lines.length === 0 && !this.ended)) return;
    let given = new Uint8Array(0);
    if (this.lines.length > 0) {
      const line = this.lines[0];
      given = line.subarray(0, this.wanted);
      if (given.length === line.length) this.lines.shift();
      else this.lines[0] = line.subarray(given.length);
    }
    new Uint8Array(this.channel, 8, given.length).set(given);
    const control = new Int32Array(this.channel, 0, 2);
    Atomics.store(control, length, given.length);
    Atomics.store(control, state, answered);
    Atomics.notify(control, state);
    this.wanted = 0;
    this.onGiven?.(given);
  }
}
