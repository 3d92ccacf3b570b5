/*
 * Answers from the area's order count: one or more open orders means true.
 */
#include "capture/controlling_order.h"

#include "dbf/xbase.h"

namespace capture {

bool has_controlling_order(int area) {
    return db::ORDCOUNT(area) > 0;
}

}  // namespace capture
