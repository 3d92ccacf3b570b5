#include "view.h"

#include "runtime/error.h"

namespace kit {

namespace {
View*& current() {
    static View* v = nullptr;
    return v;
}
}  // namespace

void set_view(View* v) { current() = v; }
bool has_view() { return current() != nullptr; }

View& view() {
    if (!current()) throw rt::Error("Keine Bildschirmanzeige eingerichtet", "DC_VIEW");
    return *current();
}

}  // namespace kit
