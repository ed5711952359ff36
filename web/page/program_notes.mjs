// What each program is for and what to try at its prompts, shown beside
// its source; and a stop's report read in one line.

const book = 'Hall, Harrison, Hoyle, Kimura, Lopez and Pike';

export const programNotes = {
  bisect_lookup: `Asks for a name and looks it up in a phone book of six: ${book}. It halves the book at each ` +
    'step, which works because the names are in order. Try Kimura (found, with its number), then kimura or ' +
    'a name not in the book: only the exact name is found, and a miss prints nothing more.',
  scan_lookup: `Asks for a name and compares it with each entry of the phone book in turn (${book}), saying ` +
    '"got it!" when one matches. Try Lopez, then a name not in the book: nothing more is printed. It reads at ' +
    'most 255 characters of the line.',
  weekly_sales: 'Asks for the sales of each of seven days and prints the week\'s total with four decimals. ' +
    'Try whole figures and decimals (100, 150.5, 1e3), several on a line separated by blanks or tabs, ' +
    'then a figure that is not a number (abc) or one too large for a double (1e400): the program stops ' +
    'with a run-time error and the line it stopped at is marked.',
  array_update: 'Lists an array of five numbers, changes element 4 to 1949 through a procedure that checks ' +
    'the index against the array\'s size, and lists the array again. It reads nothing: read its source ' +
    'beside the output.',
  array_highest: 'Goes through an array of five whole numbers once, keeping the largest seen so far, and ' +
    'prints it. It reads nothing: read its source beside the output.',
};

const reasons = {
  101: 'the output could not be written',
  106: 'what was read is not a number',
  205: 'the figure is beyond the range of a double (about 1.8e308)',
};

// What a stop's report in `text` means, in one line, or '' for none.
export function stopReason(text) {
  const error = /Runtime error (\d+) at \$/.exec(text);
  if (error) {
    const number = Number(error[1]);
    const reason = reasons[number] ?? 'standard input could not be read';
    return `Run-time error ${number}: ${reason}. The exit code is ${number}.`;
  }
  const exception = /An unhandled exception occurred at \$[0-9A-F]{8} :\r?\n([^\r\n]*) : ([^\r\n]*)/.exec(text);
  if (exception) {
    return `Run-time error 217: an exception reached the top of the program unhandled (${exception[1]}: ` +
      `${exception[2]}). The exit code is 217.`;
  }
  return '';
}
