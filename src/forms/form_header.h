// Entries that procedures append to the form their caller is building (the list visible
// by the name GetList): the form header KOPFLINIE, the version note VERZEIGE and the
// message line with optional input MELDEBOX.
#pragma once

#include <string>

#include "runtime/value.h"

namespace forms {

// Appends w_rahmtext1, w_rahmtext2, a rule of wcol - 2 underscores and wnr + 7 blanks.
// Arguments a caller passes anyway are ignored: the global settings are read.
bool KOPFLINIE(const rt::Value& = {}, const rt::Value& = {}, const rt::Value& = {});
// Appends "Version: " + version + " vom: " + stand and waits up to 10 seconds for a key.
bool VERZEIGE();
// Appends meldetext at (mz, ms). Without eingabe: waits flag seconds, true. With the name
// of a variable in eingabe: appends an input bound to it, runs the form with READGUI,
// stores the result in lStatus and returns the name.
rt::Value MELDEBOX(const rt::Value& zo, const rt::Value& so, const rt::Value& zu, const rt::Value& su,
                   const rt::Value& mz, const rt::Value& ms, const rt::Value& meldetext, const rt::Value& flag,
                   const rt::Value& eingabe = "");

}  // namespace forms
