/*
 * Makes German the default locale and installs Qt's base translations as a translator owned by the
 * application, so Qt's own texts appear in German.
 */
#include "kit/qt/qt_german.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kit::qt {

bool install_german() {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    // The translator lives as long as the application does.
    auto* qt_texts = new QTranslator(QCoreApplication::instance());
    if (!qt_texts->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A failed load leaves no translator installed.
        delete qt_texts;
        return false;
    }
    return QCoreApplication::installTranslator(qt_texts);
}

}  // namespace kit::qt
