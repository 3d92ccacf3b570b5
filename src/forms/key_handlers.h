// The key handlers that form loops install: the form runner calls one for every event of a
// running form. Each tests keyboard events only (event 1048580, key code in mp1) and returns
// an action code: 1 go on, 5 end cancelled, 6 end accepted, 7 previous entry, 8 next entry
// (12 from MYHANDLERE for Enter and Tab). Some set global settings on the way.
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
