# The Debian package, built by CPack (scripts/package.sh). Its dependencies are those of the
# binaries (dpkg-shlibdeps) and what the program loads at run time besides: the faces of its
# forms (fonts-liberation, loaded from their files), the fallback face (fonts-dejavu-core),
# Qt's window-system plugins and its German translations of Qt's own dialogs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QOR_PACKAGE})
set(CPACK_PACKAGE_VERSION ${QOR_VERSION})
set(CPACK_PACKAGE_CONTACT "QOR Anlagenerfassung <anlagenerfassung@qor.example.org>")
set(CPACK_PACKAGE_VENDOR "QOR Service")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Anlagendaten von Kundendienst-Objekten erfassen und übertragen")
set(CPACK_PACKAGE_DESCRIPTION
  "Ein Programm der QOR-Kundendienstsuite für Heizungsbetriebe: zu einem
Kunden und einem Objekt werden bis zu sechs Geräte und eine Notiz erfasst
und am Ende auf ein Transfermedium kopiert. Die Daten liegen in
dBase-Tabellen, die sich das Programm mit den anderen Programmen der
Suite teilt.
.
Enthalten sind das Programm anlagenerfassung mit seinem Menüeintrag und
anlagen-setup, das die Tabellen einer Installation anlegt.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
