// The form loops: each runs a form (the list of dialog entries GetList) modally through the
// kit's form runner DC_READGUI, empties the list in place when the form has closed and
// returns true when it was accepted (kit::action::Accept), false when cancelled. They differ
// in the key handler they install, the fit flag, the browse object, an extra block,
// whether they pass the form options and whether they also store the result in lStatus.
#pragma once

#include "runtime/value.h"

namespace forms {

// GETOptions: the 94-element options list, built anew from the current global settings.
rt::Array form_options();

bool READGUI(const rt::Array& GetList, const rt::Value& cTitle);  // result not in lStatus
bool READGUI0(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUIOK(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUI1(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUI2(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUI3(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUI4(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUIE(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUITAB(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUIEPFU(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUIBROWSEE(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUIPGDN(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUIPGDNUNFIT(const rt::Array& GetList, const rt::Value& cTitle);
bool READGUIRADIO(const rt::Array& GetList, const rt::Value& cTitle);

}  // namespace forms
