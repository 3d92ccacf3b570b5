// The look of the kit's windows in Qt: compound font names, colour numbers, code page
// 850 texts, and the form grid in pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "kit/view.h"

class QWidget;

namespace kit::qt {

// "10.Verdana.bold", "12.Arial Bold": size in points, face, styles (bold, italic,
// underline); "" gives fallback. The faces the forms name are drawn in free faces loaded
// from their files (face_of), whatever else the machine has; another face falls back to
// the default face.
QFont font_of(std::string_view compound, const QFont& fallback = QFont());
// The family a face name of the forms is drawn in; "" for a face of no such family. The
// forms' positions were made for a narrow face: "Verdana" and its misspelling "Verdeana"
// (labels, inputs, buttons, bold texts) take Liberation Sans Narrow, the only one whose
// widths fit them, also at a smaller scale; "Arial" and "Helv" take Liberation Sans,
// "Courier" Liberation Mono (each metric-compatible with the common face of its kind).
QString face_of(const QString& face);
// The window platform's colour numbers (formats.md); none for an unknown number.
std::optional<QColor> colour_of(int number);
// Code page 850 to the screen and back (character 255 is U+00A0).
QString qstr(std::string_view cp850);
std::string cp850(const QString& s);
// A font at scale times its size (the model's pixels drawn on a smaller screen).
QFont scaled_font(QFont f, double scale);
// An entry's rectangle in the form's pixels: a column is win_w / grid_cols, a row
// win_h / grid_rows (7 and 20 with a 1400 x 800 window and a 200 x 40 grid), each pixel
// scale pixels on the screen.
QRect entry_rect(const FormState& f, const ShownEntry& e, double scale = 1);

// Makes a small window (a box, a notice) wide enough for its title and the window frame's
// buttons beside it, up to most of the screen: the window manager cuts a title that does
// not fit.
void keep_title_whole(QWidget* window);

}  // namespace kit::qt
