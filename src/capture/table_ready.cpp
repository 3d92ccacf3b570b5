/*
 * Treats a work area as ready once it has at least one open order.
 */
#include "capture/table_ready.h"

#include "dbf/xbase.h"

namespace capture {

bool table_ready(int area) {
    return db::ORDCOUNT(area) > 0;
}

}  // namespace capture
