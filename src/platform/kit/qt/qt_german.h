// German for what Qt itself says: the texts of its standard context menus, buttons and
// input methods come from Qt's own German translations (Debian's qt6-translations-l10n),
// and numbers and dates that Qt formats follow the German locale. Called once, after the
// QApplication is made and before the first window; false when the translations are not
// installed (Qt's texts then stay as Qt has them).
#pragma once

namespace kit::qt {

bool install_german();

}  // namespace kit::qt
