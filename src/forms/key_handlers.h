// The key handlers that form loops install: the form runner calls one for every event of a
// running form. Each tests keyboard events only (kit::kEvKeyboard, key code in mp1) and
// returns a kit::action: Default go on, Cancel, Accept, Previous or Next entry (Confirm from
// MYHANDLERE for Enter and Tab). Some set global settings on the way.
#pragma once

#include "runtime/value.h"

namespace forms {

using KeyHandler = int (*)(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2,
                           const rt::Value& oXbp, const rt::Value& oDlg, const rt::Value& GetList,
                           rt::Value& oBrowse);

int MYHANDLERPGDN(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2, const rt::Value& oXbp,
                  const rt::Value& oDlg, const rt::Value& GetList, rt::Value& oBrowse);
int MYHANDLERTAB(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2, const rt::Value& oXbp,
                 const rt::Value& oDlg, const rt::Value& GetList, rt::Value& oBrowse);
int MYHANDLEROK(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2, const rt::Value& oXbp,
                const rt::Value& oDlg, const rt::Value& GetList, rt::Value& oBrowse);
int MYHANDLER3(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2, const rt::Value& oXbp,
               const rt::Value& oDlg, const rt::Value& GetList, rt::Value& oBrowse);
int MYHANDLER4(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2, const rt::Value& oXbp,
               const rt::Value& oDlg, const rt::Value& GetList, rt::Value& oBrowse);
int MYHANDLERE(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2, const rt::Value& oXbp,
               const rt::Value& oDlg, const rt::Value& GetList, rt::Value& oBrowse);
int MYHANDLEREPFU(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2, const rt::Value& oXbp,
                  const rt::Value& oDlg, const rt::Value& GetList, rt::Value& oBrowse);
int MYHANDLERRADIO(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2, const rt::Value& oXbp,
                   const rt::Value& oDlg, const rt::Value& GetList, rt::Value& oBrowse);
int MYHANDLERVT1(const rt::Value& nEvent, const rt::Value& mp1, const rt::Value& mp2, const rt::Value& oXbp,
                 const rt::Value& oDlg, const rt::Value& GetList, rt::Value& oBrowse);

}  // namespace forms
