/*
 * Turns Qt key presses and typed text into the kit's key codes: named keys and function keys map
 * first, then letters held with Ctrl or Alt, and anything else falls back to the code page 850
 * value of the typed character.
 */
#include "kit/qt/qt_keys.h"

#include <QKeyEvent>
#include <QString>

#include "kit/keys.h"
#include "runtime/cp850.h"

namespace kit::qt {

namespace {
// Keys that are kKeyVirtual + the window platform's virtual-key number.
int virtual_key(int qt_key) {
    switch (qt_key) {
        case Qt::Key_PageUp: return kKeyPgUp;
        case Qt::Key_PageDown: return kKeyPgDn;
        case Qt::Key_End: return kKeyEnd;
        case Qt::Key_Home: return kKeyHome;
        case Qt::Key_Left: return kKeyLeft;
        case Qt::Key_Up: return kKeyUp;
        case Qt::Key_Right: return kKeyRight;
        case Qt::Key_Down: return kKeyDown;
        case Qt::Key_Insert: return kKeyInsert;
        case Qt::Key_Delete: return kKeyDelete;
        default:
            // Qt numbers F1 to F12 consecutively, so Key_F5 gives key_f(5).
            if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return key_f(qt_key - Qt::Key_F1 + 1);
            return 0;
    }
}
}  // namespace

int key_code(const QKeyEvent& e) {
    const int k = e.key();
    const Qt::KeyboardModifiers m = e.modifiers();
    const bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return kKeyEnter;
        case Qt::Key_Escape: return kKeyEsc;
        case Qt::Key_Backtab: return kKeyShiftTab;
        case Qt::Key_Tab: return shift ? kKeyShiftTab : kKeyTab;
        case Qt::Key_Backspace: return kKeyBackspace;
        default: break;
    }
    // A navigation or function key gets each held modifier added to its code, so Shift+Home is
    // kKeyHome + kModShift.
    if (int vk = virtual_key(k)) return vk + (shift ? kModShift : 0) + (alt ? kModAlt : 0) + (ctrl ? kModCtrl : 0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) {
        // Ctrl and Alt held together fall through to the typed text.
        if (ctrl && !alt) return key_ctrl(static_cast<char>(k));  // control code
        if (alt && !ctrl) return key_alt(static_cast<char>(k));
    }
    return char_code(e.text());
}

int char_code(const QString& typed) {
    if (typed.isEmpty()) return 0;
    // A character beyond the basic plane arrives as two UTF-16 units and is combined before the
    // lookup.
    const char32_t cp = typed.size() > 1 && typed[0].isHighSurrogate() && typed[1].isLowSurrogate()
                            ? QChar::surrogateToUcs4(typed[0], typed[1])
                            : typed[0].unicode();
    // A negative lookup means code page 850 has no such byte; it becomes 0, the code for no key.
    int c = rt::cp850_of(cp);
    return c < 0 ? 0 : c;
}

QString in_code_page(const QString& text) {
    QString kept;
    for (QChar c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || rt::cp850_of(c.unicode()) >= 0) kept += c;
    return kept;
}

}  // namespace kit::qt
