// Data links (DC_GETANCHORCB): how an entry reads and writes what it is bound to.
// The choice between field and variable is made once, when the link is made: a name that
// is a field of the table selected then binds that work area's field for the life of the
// link, whatever area is selected later; any other name (and every "m->" name) binds the
// variable of that name. An object anchor ("O") receives the entry's window object into
// the variable when the form's dialog is created. A value put into a field reaches the
// table's file at once (the record is written, not only changed in memory), so that what
// was typed outlives the program.
#pragma once

#include <optional>
#include <string>

#include "runtime/value.h"
#include "runtime/variables.h"

namespace kit {

class DataLink : public rt::Object {
public:
    std::string class_name() const override { return "DataLink"; }

    // Binds name now (field of the selected table, else variable).
    static std::shared_ptr<DataLink> bind(std::string name, bool object_anchor = false);

    rt::Value get() const;
    void put(const rt::Value& v) const;

    const std::string& name() const { return name_; }
    bool is_field() const { return field_.has_value(); }
    bool is_object_anchor() const { return anchor_; }
    const std::optional<rt::FieldRef>& field() const { return field_; }
    // The picture the link was made with (NIL when none).
    rt::Value picture;

private:
    std::string name_;
    std::optional<rt::FieldRef> field_;
    bool anchor_ = false;
};

// DC_GETANCHORCB(ref, type, value, picture, NIL, NIL, NIL, name). ref stands for the
// reference to the bound variable or field and is given as its name ("zugriff",
// "m->ffz", "oStatic1"); type "O" makes an object anchor. The other arguments are kept
// for their meaning in the kit's entry layout (the picture is kept on the link).
rt::Value DC_GETANCHORCB(std::string_view ref, const rt::Value& type = {}, const rt::Value& value = {},
                         const rt::Value& picture = {}, const rt::Value& a5 = {}, const rt::Value& a6 = {},
                         const rt::Value& a7 = {}, const rt::Value& name = {});

// The link held by an entry setting, or null.
std::shared_ptr<DataLink> link_of(const rt::Value& v);

}  // namespace kit
