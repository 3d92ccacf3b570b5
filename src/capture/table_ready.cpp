#include "capture/table_ready.h"

#include "dbf/work_areas.h"

namespace capture {

bool table_ready(int area) {
    db::Table* t = db::areas().table(area);
    return t != nullptr && t->order_count() > 0;
}

}  // namespace capture
