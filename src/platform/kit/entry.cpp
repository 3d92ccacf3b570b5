/*
 * Builds and reads entries. A new entry is an array of setting::Count NIL settings with kind and
 * subkind set. DC_GETLISTSET writes into the last entry of a form list. The readers answer NIL or
 * Other for anything missing or unknown.
 */
#include "kit/entry.h"

#include "runtime/error.h"

namespace kit {

rt::Value DC_GETTEMPLATE(const rt::Value& kind, const rt::Value& subkind) {
    rt::Array e = rt::array_of(setting::Count);
    (*e)[setting::Kind - 1] = kind;
    (*e)[setting::Subkind - 1] = subkind;
    return e;
}

rt::Value DC_GETTEMPLATE(EntryKind kind) {
    const int k = static_cast<int>(kind);
    switch (kind) {
        case EntryKind::Input: return DC_GETTEMPLATE(k, 0);
        // A button keeps its subkind NIL.
        case EntryKind::Button: return DC_GETTEMPLATE(k);
        default: return DC_GETTEMPLATE(k, 1);  // a frame, a text
    }
}

void DC_GETLISTSET(const rt::Array& list, int n, const rt::Value& value) {
    // Setting into an empty list, or into a list whose last element is not an array, throws.
    if (!list || list->empty() || !list->back().is_array())
        throw rt::Error("Dialogliste ohne Eintrag", "DC_GETLISTSET");
    if (n < 1) throw rt::Error("Ungültige Eintragseinstellung " + std::to_string(n), "DC_GETLISTSET");
    const rt::Array& e = list->back().array();
    // A setting number beyond the entry's size first grows the entry to n, so setting 61 works on
    // a 60-setting entry.
    if (static_cast<std::size_t>(n) > e->size()) rt::ASIZE(e, n);
    (*e)[n - 1] = value;
}

void add_text_entry(const rt::Array& list, const rt::Value& caption, const rt::Value& row, const rt::Value& col) {
    rt::AADD(list, DC_GETTEMPLATE(EntryKind::Text));
    DC_GETLISTSET(list, setting::Caption, caption);
    DC_GETLISTSET(list, setting::Row, row);
    DC_GETLISTSET(list, setting::Col, col);
}

rt::Value DC_GETIDDEFAULT(const rt::Value& id, const rt::Value& name, const rt::Value& prefix) {
    // An empty identifier text counts as none; a name that is not text adds nothing, giving just
    // the prefix, such as "GET_".
    if (id.is_text() && !id.text().empty()) return id;
    std::string p = prefix.is_text() ? prefix.text() : std::string("GET_");
    return p + (name.is_text() ? name.text() : std::string());
}

rt::Value entry_setting(const rt::Value& entry, int n) {
    if (!entry.is_array() || n < 1) return {};
    const rt::Array& e = entry.array();
    return static_cast<std::size_t>(n) <= e->size() ? (*e)[n - 1] : rt::Value();
}

EntryKind entry_kind(const rt::Value& entry) {
    rt::Value k = entry_setting(entry, setting::Kind);
    if (!k.is_number()) return EntryKind::Other;
    const auto kind = static_cast<EntryKind>(static_cast<int>(k.num()));
    // Only the four shown kinds come back as themselves; a kind number such as 5 gives Other.
    for (EntryKind shown : {EntryKind::Frame, EntryKind::Input, EntryKind::Button, EntryKind::Text})
        if (kind == shown) return kind;
    return EntryKind::Other;
}

}  // namespace kit
