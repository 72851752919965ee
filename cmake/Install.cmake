# `cmake --install` lays the application out as a desktop program: the program in bin/, its
# bundle in share/kalvoria/bundle (found relative to the program, Locations.h), helper programs
# in libexec/kalvoria/, the menu entry and the icon in the hicolor theme, the copyright file and
# the changelog in share/doc/kalvoria (`--strip` strips the programs). `cpack -G DEB` packs the
# same, stripped, into a Debian package, and the programs' debug symbols into its -dbgsym
# package beside it.
include(GNUInstallDirs)

# A helper program of the application's own, which it finds with Locations::helperProgram.
function(kv_install_helper target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kalvoria)
endfunction()

# Called once every target exists.
macro(kv_install_application)
install(TARGETS kalvoria RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${KV_BUNDLE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kalvoria/bundle)
install(FILES ${PROJECT_SOURCE_DIR}/Resources/Desktop/kalvoria.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128)
  install(FILES ${KV_ICON_DIR}/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME kalvoria.png)
endforeach()
install(FILES ${KV_ICON_DIR}/128@2x.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME kalvoria.png)
install(FILES ${KV_PACKAGE_DOC_DIR}/copyright ${KV_PACKAGE_DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalvoria)

set(CPACK_PACKAGE_NAME kalvoria)
set(CPACK_PACKAGE_VENDOR "Kalvoria")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Field sales: catalogue, customers, quote orders and sales library")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kalvoria <dev@kalvoria.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION office)
# The build keeps its debug information; the package's programs are stripped of it, and it goes
# into the -dbgsym package (by build id, as the debuggers look it up).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The shared libraries come from dpkg-shlibdeps; what the program runs or loads without linking
# is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "xdg-utils, fonts-liberation2, fonts-dejavu-core, fonts-urw-base35, fonts-noto-cjk")
# Presentations convert only inside bubblewrap's sandbox.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-impress-nogui | libreoffice-impress, bubblewrap")
include(CPack)
endmacro()
