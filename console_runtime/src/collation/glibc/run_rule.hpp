// How strcoll delivers a run of elements that a level compares from the
// end, which is not quite the run reversed. The run's list is the elements
// from the level's re-read start to the run's end: the re-read start is the
// latest of the text's start, the element after the last forward element
// with a weight at the level, and the element after the one that ended an
// earlier run, so the forward weightless elements between it and the run
// count as the run's first ones. strcoll delivers the run's last element,
// then the list's elements from number runListFrom(...) down to 1, then the
// element that ended the run, if one did.
#pragma once

#include <cstddef>

namespace console_runtime {

// Whether a run of `length` elements loses its next-to-last element: it
// does when a forward element ends it and it is longer than one.
constexpr bool runLosesNextToLast(std::size_t length, bool forwardEnd) { return forwardEnd && length >= 2; }

// The number in the list (from 1) of the first element delivered after the
// run's last; 0 for none.
constexpr std::size_t runListFrom(std::size_t length, bool forwardEnd) {
  return length - 1 - (runLosesNextToLast(length, forwardEnd) ? 1 : 0);
}

}  // namespace console_runtime
