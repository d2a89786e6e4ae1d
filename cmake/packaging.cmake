# Packages of what `cmake --install` installs, made by cpack in the build tree:
#   native: cpack -G DEB  -> gridsend_1.0.0_<arch>.deb (libraries, headers, CMake package,
#           pkg-config file, the command, its man page, the README); its dependencies are
#           computed by dpkg-shlibdeps (dpkg-dev).
#   Win32:  cpack -G ZIP  -> gridsend-1.0.0-win32.zip (bin/: the three DLLs and gridsend.exe;
#           lib/: their import libraries; include/gridsend/: the headers).
# A Debian package belongs in /usr: configure that tree with -DCMAKE_INSTALL_PREFIX=/usr (the
# pkg-config file and the library directory are fixed when the tree is configured, and the
# package installs where they say).
set(CPACK_PACKAGE_NAME gridsend)
set(CPACK_PACKAGE_VENDOR "Gridsend")
set(CPACK_PACKAGE_VERSION ${GRIDSEND_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "worksheet export plug-in for csv, xls, dBase, Paradox and Lotus files")
# Lines of the long description as a Debian control file shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Gridsend is an export plug-in: a library that a host application loads"
  "to write a range of one of its worksheets to a file (csv, tab, txt, xls,"
  "db, db2, db3, wks, wq1, wrk) through its export engine. It carries its"
  "own worksheet library, which also loads CSV and tab-separated files, and"
  "a date and time toolkit. The gridsend command exports a CSV or"
  "tab-separated file to any of the formats.")
set(GRIDSEND_PACKAGE_CONTACT "Gridsend developers <gridsend@localhost>" CACHE STRING
    "The maintainer named in the packages")
set(CPACK_PACKAGE_CONTACT "${GRIDSEND_PACKAGE_CONTACT}")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_CHECKSUM SHA256)
# The programs and libraries go into the packages without their symbol tables (the plug-in's
# resources are in a section of their own that stays).
set(CPACK_STRIP_FILES ON)

if(GRIDSEND_WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME gridsend-${GRIDSEND_RELEASE}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The package's own libraries need each other: dpkg-shlibdeps finds them in the package, and
  # the package says which SONAMEs it provides (its shlibs file) for packages built on it.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
endif()

include(CPack)
