// The application's event queue: events posted by the program come first, then the
// user's events from the view. A dialog's own loop polls it with a time-out; waiting
// does not spin the processor.
#pragma once

#include <optional>

#include "kit/event.h"

namespace kit {

// The next event, waiting at most timeout seconds (negative: no limit); none on time-out.
// A request to end the run (os/quit_signals.h) ends it here, as os::QUIT does.
std::optional<Event> next_event(double timeout);
// AppEvent: the next event as (code, mp1, mp2, target); code 0 after the time-out.
Event AppEvent(double timeout);
// PostAppEvent: queues an event for the target window (kEvClose posts a close).
void PostAppEvent(int code, const rt::Value& mp1 = {}, const rt::Value& mp2 = {},
                  std::shared_ptr<rt::Object> target = {});
void post_event(Event e);
// Hands an event to its target object for its standard handling (nothing when the target
// handles no events).
void handle_event(const Event& e);
// Drops posted events (tests).
void clear_posted_events();

}  // namespace kit
