// Whether a work area holds a table with its controlling index: the seeks of the capture
// form and of the import need the order, since a seek without one finds nothing and the
// import would then append a second record for an object that is already there.
#pragma once

namespace capture {

bool has_controlling_order(int area);

}  // namespace capture
