// Bytes of a Windows code page in UTF-16, as the system converts them.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace console_runtime {

// `count` bytes in `codePage` as UTF-16 into `units` (room for `count`
// units): exactly what MultiByteToWideChar(codePage, 0, ...) gives. The
// number of units, 0 when the conversion fails.
int toUtf16(UINT codePage, const char* bytes, int count, wchar_t* units);

}  // namespace console_runtime
