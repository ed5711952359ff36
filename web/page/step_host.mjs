// The host's side of a stepping module: its import console_step.step, which
// the program calls before each statement, decides whether to pause there.
// A pause is the program waiting in its Worker, as a read waits: the page
// is told what to draw and answers with a command on the step channel, a
// small block of shared memory the Worker sleeps on.
//
// The channel's words: its state (running, paused, go), the command and its
// argument, whether checkIO statements are steps of their own, and from
// word `marksAt` on the marked lines of the source, a bit each.
//
// Commands:
//   step      pause at the next step
//   out       pause at the next step in a caller of the procedure at depth
//             `argument` (Step out)
//   continue  pause at the next step on a marked line; reads wait anyway
//   to        pause at the step numbered `argument` (every point counts,
//             checks too): the replay that Back is
//   run       pause nowhere
import { readPause, where } from './data_view.mjs';

export const commands = { step: 1, out: 2, continue: 3, to: 4, run: 5 };
const running = 0, paused = 1, go = 2;
const word = { state: 0, command: 1, argument: 2, checks: 3 };
const marksAt = 8;
const lines = 8192;

export function newStepChannel() {
  return new SharedArrayBuffer(4 * (marksAt + lines / 32));
}

// The page's side of the channel.
export class StepControl {
  constructor(channel) {
    this.words = new Int32Array(channel);
  }

  // The command the run starts with, before the Worker has it.
  start(command, argument = 0) {
    Atomics.store(this.words, word.command, commands[command]);
    Atomics.store(this.words, word.argument, argument);
  }

  showChecks(shown) {
    Atomics.store(this.words, word.checks, shown ? 1 : 0);
  }

  mark(line, marked) {
    const at = marksAt + (line >> 5), bit = 1 << (line & 31);
    if (marked) Atomics.or(this.words, at, bit);
    else Atomics.and(this.words, at, ~bit);
  }

  paused() {
    return Atomics.load(this.words, word.state) === paused;
  }

  // Lets a paused program go on under `command`.
  go(command, argument = 0) {
    Atomics.store(this.words, word.command, commands[command]);
    Atomics.store(this.words, word.argument, argument);
    Atomics.store(this.words, word.state, go);
    Atomics.notify(this.words, word.state);
  }
}

// The import for a module whose memory is `memory` and whose step table is
// `table`. `pause(shown)` is told each pause (what readPause reads, with the
// step's number) before the Worker waits; without a channel (under node)
// the program never pauses, and `pause` sees every step.
export function stepHost(memory, table, { channel = null, pause = () => {} } = {}) {
  const words = channel && new Int32Array(channel);
  let number = -1;  // the steps so far, checks counted
  let last = null;  // the last point's state and globals, for a read that waits
  const host = {
    get steps() {
      return number + 1;
    },
    // What a read that waits shows: the data at the last step.
    reading() {
      if (last) pause({ ...readPause(memory, table, last.state, last.globals), step: number, reading: true });
    },
    imports: {
      step(state, globals) {
        number += 1;
        last = { state, globals };
        if (!words) {
          pause({ ...readPause(memory, table, state, globals), step: number });
          return;
        }
        if (!shouldPause(words, table, memory, state, number)) return;
        // Paused before the page hears of it: its answer may come at once.
        Atomics.store(words, word.state, paused);
        pause({ ...readPause(memory, table, state, globals), step: number });
        while (Atomics.load(words, word.state) === paused) Atomics.wait(words, word.state, paused);
        Atomics.store(words, word.state, running);
      },
    },
  };
  return host;
}

function shouldPause(words, table, memory, state, number) {
  const command = Atomics.load(words, word.command);
  const argument = Atomics.load(words, word.argument);
  if (command === commands.to) return number === argument;
  if (command === commands.run) return false;
  const { depth, point: at } = where(memory, state);
  const point = table.points[at];
  if (point.check && Atomics.load(words, word.checks) === 0) return false;
  if (command === commands.step) return true;
  if (command === commands.out) return depth < argument;
  const line = point.line;
  return (Atomics.load(words, marksAt + (line >> 5)) & (1 << (line & 31))) !== 0;
}
