/*
 * Maps the forms' descriptions to Qt looks: compound font names become QFonts with the forms'
 * faces drawn in bundled free faces, colour numbers become QColors, code page 850 strings convert
 * through UTF-8, and grid positions become scaled pixel rectangles.
 */
#include "kit/qt/qt_look.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QScreen>
#include <QFontDatabase>
#include <QStringList>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "runtime/cp850.h"

namespace kit::qt {

namespace {
// Loads the files of the forms' faces once (QOR_FONT_DIR: Debian's fonts-liberation, the
// version that has the narrow face), so that their families exist whether or not the
// machine's font configuration knows them.
void load_faces() {
    // A function-local static set by a lambda runs the directory scan only on the first call, even
    // when called from several threads.
    static const bool loaded = [] {
        const QDir dir(QStringLiteral(QOR_FONT_DIR));
        for (const QString& file : dir.entryList({"LiberationSans*.ttf", "LiberationMono*.ttf"}, QDir::Files))
            QFontDatabase::addApplicationFont(dir.filePath(file));
        return true;
    }();
    (void)loaded;
}
}  // namespace

QString face_of(const QString& face) {
    const QString f = face.trimmed().toLower();
    if (f == "verdana" || f == "verdeana") return "Liberation Sans Narrow";
    if (f == "arial" || f == "helv" || f == "helvetica") return "Liberation Sans";
    if (f == "courier" || f == "courier new") return "Liberation Mono";
    return {};
}

QFont font_of(std::string_view compound, const QFont& fallback) {
    if (compound.empty()) return fallback;
    QStringList parts = qstr(compound).split('.');
    QFont f = fallback;
    bool ok = false;
    // A missing, non-numeric or non-positive size keeps the fallback's size.
    double size = parts.value(0).trimmed().toDouble(&ok);
    if (ok && size > 0) f.setPointSizeF(size);
    QString face = parts.value(1).trimmed();
    QStringList styles = parts.mid(2);
    // "Arial Bold": a style word at the end of the face.
    for (const char* s : {"Bold", "Italic"}) {
        if (face.endsWith(QString(" ") + s, Qt::CaseInsensitive)) {
            styles << s;
            // The extra one removes the space before the style word.
            face.chop(static_cast<int>(std::strlen(s)) + 1);
        }
    }
    if (!face.isEmpty()) {
        load_faces();
        // A mapped free face wins, then the named face when it is installed, else the named face
        // with the fallback's family behind it.
        if (QString ours = face_of(face); !ours.isEmpty())
            f.setFamily(ours);
        else if (QFontDatabase::families().contains(face, Qt::CaseInsensitive))
            f.setFamily(face);
        else
            f.setFamilies({face, fallback.family()});  // the machine lacks it: fall back
    }
    for (const QString& s : styles) {
        QString st = s.trimmed().toLower();
        if (st == "bold") f.setBold(true);
        if (st == "italic") f.setItalic(true);
        if (st == "underline") f.setUnderline(true);
    }
    return f;
}

// Numbers -2 and -1 are white and black; 0 and any number outside -2 to 15 give no colour.
std::optional<QColor> colour_of(int n) {
    switch (n) {
        case -2: return QColor(255, 255, 255);
        case -1: return QColor(0, 0, 0);
        case 0: return std::nullopt;  // the window background
        case 1: return QColor(0, 0, 255);
        case 2: return QColor(255, 0, 0);
        case 3: return QColor(255, 0, 255);
        case 4: return QColor(0, 255, 0);
        case 5: return QColor(0, 255, 255);
        case 6: return QColor(255, 255, 0);
        case 7: return QColor(0, 0, 0);
        case 8: return QColor(128, 128, 128);
        case 9: return QColor(0, 0, 128);
        case 10: return QColor(128, 0, 0);
        case 11: return QColor(128, 0, 128);
        case 12: return QColor(0, 128, 0);
        case 13: return QColor(0, 128, 128);
        case 14: return QColor(128, 128, 0);
        case 15: return QColor(192, 192, 192);
        default: return std::nullopt;
    }
}

QString qstr(std::string_view s) {
    std::string u = rt::to_utf8(s);
    return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}

std::string cp850(const QString& s) { return rt::from_utf8(s.toUtf8().toStdString()); }

QFont scaled_font(QFont f, double scale) {
    if (scale == 1) return f;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * scale);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * scale))));
    return f;
}

QRect entry_rect(const FormState& f, const ShownEntry& e, double scale) {
    // Zero or negative grid counts fall back to 200 columns and 40 rows; win_w 1400 at scale 1
    // gives 7 pixels a column, so column 10 starts at x 70.
    double cw = scale * f.win_w / (f.grid_cols > 0 ? f.grid_cols : 200.0);
    double rh = scale * f.win_h / (f.grid_rows > 0 ? f.grid_rows : 40.0);
    int x = static_cast<int>(std::lround(e.col * cw));
    int y = static_cast<int>(std::lround(e.row * rh));
    // A zero or tiny entry still gets a rectangle at least one pixel wide and high.
    int w = std::max(1, static_cast<int>(std::lround(e.width * cw)));
    int h = std::max(1, static_cast<int>(std::lround(e.height * rh)));
    return QRect(x, y, w, h);
}

void keep_title_whole(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the cap is 800 pixels; otherwise it is 80 percent of the available
    // width.
    const int most = screen ? screen->availableGeometry().width() * 8 / 10 : 800;
    // The title's width plus a quarter, plus 120 pixels for the frame's buttons; a 200-pixel title
    // needs 370.
    const int need = QFontMetrics(QApplication::font()).horizontalAdvance(window->windowTitle()) * 5 / 4 + 120;
    window->setMinimumWidth(std::min(need, most));
}

}  // namespace kit::qt
