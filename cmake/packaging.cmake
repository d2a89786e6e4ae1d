# Packages of what `cmake --install` installs:
#   native: the target debian_packages (cmake/debian/make_packages.sh) -> libgridsend1,
#           libgridsend-dev and gridsend, _1.0.0_<arch>.deb each, in <build>/debian/; their
#           dependencies are computed by dpkg-shlibdeps (dpkg-dev). A Debian package belongs in
#           /usr: configure that tree with -DCMAKE_INSTALL_PREFIX=/usr (the pkg-config file and
#           the library directory are fixed when the tree is configured).
#   Win32:  cpack -G ZIP  -> gridsend-1.0.0-win32.zip (bin/: the three DLLs and gridsend.exe;
#           lib/: their import libraries; include/gridsend/: the headers).
set(CPACK_PACKAGE_NAME gridsend)
set(CPACK_PACKAGE_VENDOR "Gridsend")
set(CPACK_PACKAGE_VERSION ${GRIDSEND_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "worksheet export plug-in for csv, xls, dBase, Paradox and Lotus files")
# The maintainer the Debian packages name.
set(GRIDSEND_MAINTAINER "Gridsend Maintainers <packages@gridsend.org>" CACHE STRING
    "The maintainer named in the packages")
set(CPACK_PACKAGE_CONTACT "${GRIDSEND_MAINTAINER}")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_CHECKSUM SHA256)
# The programs and libraries go into the zip without their symbol tables (the plug-in's
# resources are in a section of their own that stays).
set(CPACK_STRIP_FILES ON)

if(GRIDSEND_WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME gridsend-${GRIDSEND_RELEASE}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  include(CPack)
else()
  add_custom_target(debian_packages
    COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/debian/make_packages.sh ${PROJECT_BINARY_DIR}
            ${PROJECT_BINARY_DIR}/debian
    USES_TERMINAL
    COMMENT "Making the Debian packages")
endif()
