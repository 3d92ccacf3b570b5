/*
 * Begins the view's notice at construction and ends it at destruction, each time only if a view is
 * installed.
 */
#include "kit/wait_notice.h"

#include "kit/view.h"

namespace kit {

WaitNotice::WaitNotice(const std::string& line) {
    if (has_view()) view().begin_notice(line);
}

WaitNotice::~WaitNotice() {
    if (has_view()) view().end_notice();
}

}  // namespace kit
