/*
 * Builds data links and reads or writes through them. bind trims the name and, unless it is an
 * object anchor or an "m->" name, asks the field access once for a field of that name. get and put
 * then always go to that field or else to the variable.
 */
#include "kit/data_link.h"

#include "runtime/text.h"

namespace kit {

namespace {
// True for "m->x" or "M->x"; at least one character must follow the arrow, so "m->" alone is no
// prefix.
bool has_m_prefix(std::string_view n) {
    return n.size() > 3 && (n[0] == 'm' || n[0] == 'M') && n.substr(1, 2) == "->";
}
}  // namespace

std::shared_ptr<DataLink> DataLink::bind(std::string name, bool object_anchor) {
    auto l = std::make_shared<DataLink>();
    l->name_ = rt::ALLTRIM(name);
    l->anchor_ = object_anchor;
    if (!object_anchor && !has_m_prefix(l->name_) && rt::field_access())
        l->field_ = rt::field_access()->find(l->name_);
    return l;
}

rt::Value DataLink::get() const {
    if (field_) return rt::field_access()->get(*field_);
    // A bare name gets "m->" put in front, so "ffz" reads the variable "m->ffz".
    return rt::mvar(has_m_prefix(name_) ? name_ : "m->" + name_);
}

void DataLink::put(const rt::Value& v) const {
    if (field_) {
        rt::field_access()->put(*field_, v);
        rt::field_access()->write_record(*field_);
    } else
        rt::assign(name_, v);
}

rt::Value DC_GETANCHORCB(std::string_view ref, const rt::Value& type, const rt::Value&, const rt::Value& picture,
                         const rt::Value&, const rt::Value&, const rt::Value&, const rt::Value&) {
    bool anchor = type.is_text() && rt::UPPER(rt::ALLTRIM(type.text())) == "O";
    auto l = DataLink::bind(std::string(ref), anchor);
    l->picture = picture;
    return std::shared_ptr<rt::Object>(l);
}

std::shared_ptr<DataLink> link_of(const rt::Value& v) {
    if (!v.is_object()) return nullptr;
    return std::dynamic_pointer_cast<DataLink>(v.object());
}

}  // namespace kit
