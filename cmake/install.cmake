# What `cmake --install` puts where (below the prefix, /usr in the Debian package): the two
# programs, the desktop entry with its icon and AppStream metadata, a man page for each
# program and the README. Nothing installed refers to the source or build tree: the
# programs find their data through the data root and the drive letters, the faces of the
# forms in the system's font folder.
include(GNUInstallDirs)

set(QOR_APP_ID de.qor.anlagenerfassung)
set(QOR_DIST ${CMAKE_SOURCE_DIR}/dist)

install(TARGETS anlagenerfassung anlagen-setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QOR_DIST}/${QOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QOR_DIST}/${QOR_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${QOR_DIST}/${QOR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages and the package's change log go in compressed, as Debian keeps them.
set(QOR_COMPRESSED)
foreach(source anlagenerfassung.1 anlagen-setup.1 debian/changelog)
  get_filename_component(name ${source} NAME)
  if(name STREQUAL "changelog")
    set(name changelog.Debian)
  endif()
  set(gz ${CMAKE_BINARY_DIR}/dist/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
    COMMAND gzip -9nc ${QOR_DIST}/${source} > ${gz}
    DEPENDS ${QOR_DIST}/${source}
    VERBATIM)
  list(APPEND QOR_COMPRESSED ${gz})
endforeach()
add_custom_target(dist_files ALL DEPENDS ${QOR_COMPRESSED})
install(FILES ${CMAKE_BINARY_DIR}/dist/anlagenerfassung.1.gz ${CMAKE_BINARY_DIR}/dist/anlagen-setup.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# share/doc/<package>: the README with its picture, the copyright and the change log.
set(QOR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${QOR_PACKAGE})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${QOR_DIST}/debian/copyright
              ${CMAKE_BINARY_DIR}/dist/changelog.Debian.gz
        DESTINATION ${QOR_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/geraeteerfassung.png DESTINATION ${QOR_DOC_DIR}/docs)
