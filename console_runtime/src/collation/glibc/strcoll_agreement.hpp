// Whether the order by the locale's tables is strcoll's here: the tables
// are read as the C library writes them, and what strcoll does with them
// was learnt from its releases 2.21 and 2.23 on. Another C library could
// compare otherwise; then strcoll alone orders.
#pragma once

#include "collation/glibc/table_collation.hpp"

namespace console_runtime {

// Whether the C library is one whose strcoll the tables' order follows, and
// `collation`, loaded for the current locale, orders pairs of texts as
// strcoll does in it: pairs where a run of elements compared from the end
// is ended by a forward element, where forward weightless elements stand
// before such a run, and pairs derived from each other in small ways.
bool ordersAsStrcoll(TableCollation& collation);

}  // namespace console_runtime
