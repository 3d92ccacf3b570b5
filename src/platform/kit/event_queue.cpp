/*
 * Merges the events the program posts with the view's user events into one stream for form runners
 * and dialog loops. Posted events wait in a process-wide queue and are always handed out before
 * the view is asked. A pending request to end the run is checked before and after each wait, so it
 * ends the run through os::QUIT instead of an event being returned.
 */
#include "kit/event_queue.h"

#include <deque>

#include "kit/dialog_window.h"
#include "kit/view.h"
#include "os/error_handler.h"
#include "os/quit_signals.h"

namespace kit {

namespace {
// A function-local static, so the queue exists before any other static code can post to it.
std::deque<Event>& posted() {
    static std::deque<Event> q;
    return q;
}
}  // namespace

std::optional<Event> next_event(double timeout) {
    if (os::take_quit_request()) os::QUIT();
    if (!posted().empty()) {
        Event e = posted().front();
        posted().pop_front();
        return e;
    }
    std::optional<Event> e = view().next_event(timeout);
    // a request that came while the view waited goes before what the user did meanwhile
    if (os::take_quit_request()) os::QUIT();
    return e;
}

Event AppEvent(double timeout) {
    if (auto e = next_event(timeout)) return *e;
    return Event{};
}

void PostAppEvent(int code, const rt::Value& mp1, const rt::Value& mp2, std::shared_ptr<rt::Object> target) {
    Event e;
    e.code = code;
    e.mp1 = mp1;
    e.mp2 = mp2;
    e.target = std::move(target);
    posted().push_back(std::move(e));
}

void post_event(Event e) { posted().push_back(std::move(e)); }

void handle_event(const Event& e) {
    // Targets that are not widgets, and events with no target, are ignored.
    if (auto w = std::dynamic_pointer_cast<Widget>(e.target)) w->handle_event(e);
}

void clear_posted_events() { posted().clear(); }

}  // namespace kit
