// Where a report points in the program's source. A report gives its
// location and its callers' frames as code addresses; the build's map
// (from the module's debug information) says which line of the program's
// own source each address belongs to, 0 for code that is not the program's.
// The line marked is the location's, or where the stop is in the runtime
// itself, the first frame that is the program's.

const location = /(?:Runtime error \d+ at|An unhandled exception occurred at) \$([0-9A-F]{8})/;
const frame = /^  \$([0-9A-F]{8})/gm;

export function lineOf(map, address) {
  const rows = map.rows;
  let low = 0, high = rows.length;  // the last row at or before the address
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (rows[middle][0] <= address) low = middle + 1;
    else high = middle;
  }
  return low === 0 ? 0 : rows[low - 1][1];
}

// The line of the program a report in `text` points to, 0 for none.
export function reportedLine(map, text) {
  const at = location.exec(text);
  if (!at) return 0;
  const rest = text.slice(at.index);
  const addresses = [at[1], ...Array.from(rest.matchAll(frame), (match) => match[1])];
  for (const address of addresses) {
    const line = lineOf(map, parseInt(address, 16));
    if (line) return line;
  }
  return 0;
}
