/*
 * Follows the chain of saved frame pointers outwards and collects the return address stored beside
 * each.
 */
#include "frames/frame_records.hpp"

namespace console_runtime {

int walkFrames(const void* frame, const void* outermost, CodeRange code, const void** out, int max) {
  int count = 0;
  auto current = reinterpret_cast<std::uintptr_t>(frame);
  const auto last = reinterpret_cast<std::uintptr_t>(outermost);
  while (count < max && current != 0 && current <= last && current % alignof(void*) == 0) {
    const auto* slots = reinterpret_cast<void* const*>(current);
    if (slots[1] == nullptr || !code.holds(slots[1])) break;
    out[count++] = slots[1];
    const auto caller = reinterpret_cast<std::uintptr_t>(slots[0]);
    // A caller's frame must lie higher than the current one, so a broken chain cannot lead back
    // over frames already read.
    if (current == last || caller <= current) break;
    current = caller;
  }
  return count;
}

}  // namespace console_runtime
