/*
 * Builds the Error exception. Its what() text joins the description, the operation in parentheses
 * and the file name after a colon. The constructor copies the procedure stack in reverse, so the
 * innermost procedure comes first.
 */
#include "runtime/error.h"

#include <algorithm>

namespace rt {

namespace {
// Example: "Datei fehlt", "USE", "a.dbf" gives "Datei fehlt (USE): a.dbf".
std::string what_text(const std::string& d, const std::string& op, const std::string& f) {
    std::string s = d;
    if (!op.empty()) s += " (" + op + ")";
    if (!f.empty()) s += ": " + f;
    return s;
}
}  // namespace

Error::Error(std::string description, std::string operation, std::string filename, int os_code,
             bool can_retry)
    : std::runtime_error(what_text(description, operation, filename)),
      description_(std::move(description)),
      operation_(std::move(operation)),
      filename_(std::move(filename)),
      os_code_(os_code),
      can_retry_(can_retry),
      call_stack_(proc_stack().rbegin(), proc_stack().rend()) {}

std::vector<std::string>& proc_stack() {
    static std::vector<std::string> stack;
    return stack;
}

}  // namespace rt
