// A line of the source brought into view by scrolling the source's own box
// alone: the page, and the terminal on it, stay where they are at every
// width. The box is the item's offset parent.

// `centre`: the item in the box's middle; otherwise moved only as far as
// it takes to be seen.
export function scrollInBox(box, item, { centre = false } = {}) {
  const top = item.offsetTop, bottom = top + item.offsetHeight;
  if (centre) box.scrollTop = top - (box.clientHeight - item.offsetHeight) / 2;
  else if (top < box.scrollTop) box.scrollTop = top;
  else if (bottom > box.scrollTop + box.clientHeight) box.scrollTop = bottom - box.clientHeight;
}
