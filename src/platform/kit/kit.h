// The dialog kit in one include: what the system's procedures call.
//
//   entry.h          DC_GETTEMPLATE, DC_GETLISTSET, DC_GETIDDEFAULT, entry kinds, setting numbers
//   data_link.h      DC_GETANCHORCB (field or variable, fixed when made; "O" object anchor)
//   form_runner.h    DC_READGUI (30 arguments, readgui_arg), form options (option), key
//                    handler actions and exit codes (action), DC_READGUIEVENT, DC_GETREFRESH
//   message_box.h    DC_MSGBOX (21 arguments, msgbox_arg), show_box
//   key_bindings.h   SETKEY, SETAPPEVENT, DC_SETKEYACTIVE, LASTKEY, INKEY
//   keys.h, event.h  key and event codes
//   lang_texts.h     DC_LANGSET, DC_LANGMSG and its text numbers (langmsg)
//   gui_settings.h   DC_GUI, DC_SETCOLOR, DC_ICONDEFAULT, DC_GETBITMAP
//   app_window.h     SETAPPWINDOW, SETAPPFOCUS, DC_SETAPPFOCUS, CENTERCONTROL, AppDesktop
//   dialog_window.h  Dialog (main window, dialogs with their own loop), PushButton, Static
//   multiline_edit.h MultiLineEdit (positions over the stored text, CR LF counting)
//   event_queue.h    AppEvent, PostAppEvent, handle_event
//   calendar.h       DC_CALENDAR
//   error_box.h      the error box of the standard error handler
//   view.h           the view interface, text_width (W), set_view
// Views: kit/scripted/scripted_view.h (tests, demos), kit/qt/qt_view.h (the windows).
#pragma once

#include "kit/app_window.h"
#include "kit/calendar.h"
#include "kit/data_link.h"
#include "kit/dialog_window.h"
#include "kit/entry.h"
#include "kit/error_box.h"
#include "kit/event.h"
#include "kit/event_queue.h"
#include "kit/form_runner.h"
#include "kit/gui_settings.h"
#include "kit/key_bindings.h"
#include "kit/keys.h"
#include "kit/lang_texts.h"
#include "kit/message_box.h"
#include "kit/multiline_edit.h"
#include "kit/view.h"
