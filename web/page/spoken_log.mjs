// What a screen reader reads out of a run: the terminal's dialogue as
// lines of text in a log (a live region, whose additions are announced),
// the prompt that waits without its line end given as soon as the program
// waits, and whatever the page has to say about the run.

export class SpokenLog {
  constructor(element, { keep = 500 } = {}) {
    this.element = element;
    this.keep = keep;  // lines kept in the log, the oldest dropped first
    this.clear();
  }

  clear() {
    this.element.replaceChildren();
    this.decoder = new TextDecoder();
    this.partial = '';
  }

  // Bytes the program wrote.
  output(bytes) {
    const lines = (this.partial + this.decoder.decode(bytes, { stream: true })).split('\n');
    this.partial = lines.pop();
    for (const line of lines) if (line.trim() !== '') this.say(line.replace(/\r$/, ''));
  }

  // The program waits, or has ended: the line begun is said as it stands.
  flush() {
    if (this.partial.trim() !== '') this.say(this.partial.replace(/\r$/, ''));
    this.partial = '';
  }

  // A line typed and sent.
  typed(text) {
    this.say(text === '' ? '(an empty line)' : text);
  }

  say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    this.element.append(line);
    while (this.element.childElementCount > this.keep) this.element.firstElementChild.remove();
  }
}
