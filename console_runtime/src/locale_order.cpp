#include "console_runtime/locale_order.hpp"

#include "platform/platform.hpp"

namespace console_runtime {

int localeOrder(std::string_view a, std::string_view b) { return platform().compareLocale(a, b); }

}  // namespace console_runtime
