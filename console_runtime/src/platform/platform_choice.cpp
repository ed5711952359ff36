/*
 * Picks the platform in use, the system's or a replacement.
 */
#include "platform.hpp"

namespace console_runtime {

namespace {
Platform* replacement = nullptr;
}

Platform& platform() { return replacement ? *replacement : systemPlatform(); }
// Passing the system's own platform clears the replacement.
void usePlatform(Platform& other) { replacement = &other == &systemPlatform() ? nullptr : &other; }

}  // namespace console_runtime
