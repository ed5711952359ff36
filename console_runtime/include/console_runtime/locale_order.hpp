// The collation of the user's default locale, as the platform provides it.
#pragma once

#include <string_view>

namespace console_runtime {

// Case-sensitive, no options: -1, 0 or 1. The locale may call two different
// texts equal. The locale is loaded at the first call.
int localeOrder(std::string_view a, std::string_view b);

}  // namespace console_runtime
