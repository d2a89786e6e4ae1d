# What `cmake --install` puts where (GNUInstallDirs), used by each folder's CMakeLists.txt.
#
#   <libdir>/libgridsend.so.1.0.0 ...     the four shared libraries, SONAME <name>.so.<major>
#   <includedir>/gridsend/gridsend.h      the one include a host starts from
#   <includedir>/gridsend/<folder>/*.h    the public headers, in their folders; they include
#                                         each other by relative paths ("../platform/api.h"),
#                                         so a host needs <includedir> alone
#   <libdir>/cmake/Gridsend/              find_package(Gridsend): Gridsend::plugin, ::wkgrid,
#                                         ::engine, ::platform
#   <libdir>/pkgconfig/gridsend.pc
#   <libdir>/gridsend/libgswkbook.so.1    the workbook module, in a folder of its own: it is
#                                         loaded by libwkgrid, never linked
#   <bindir>/gridsend, <mandir>/man1/gridsend.1.gz, <datadir>/bash-completion/completions/
#   gridsend, <docdir>/README.md
#
# Each file belongs to one component, as the Debian packages split them (cmake/debian/):
#   libraries    the shared libraries and the workbook module (libgridsend1)
#   development  the headers, the development links, the CMake package and the pkg-config file
#                (libgridsend-dev)
#   command      the command, its manual page, its completion and the README (gridsend)
#   licence      the licence file of a plain install (a package says it in its copyright)
#
# The Win32 tree installs the DLLs and gridsend.exe into <bindir>, their import libraries into
# <libdir> and the same headers; the platform layer is linked into each DLL there, so it is not
# installed, and there is no CMake package or pkg-config file.
include(GNUInstallDirs)

set(GS_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/gridsend)
set(GS_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Gridsend)

# A prefix outside the system's library directories (/opt/gridsend, ~/.local) still works
# without LD_LIBRARY_PATH: the libraries find each other beside themselves and the command
# finds them in <libdir>. In a system directory nothing is added, as distributions want.
set(gs_system_libdirs ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
list(FIND gs_system_libdirs "${CMAKE_INSTALL_FULL_LIBDIR}" gs_system_libdir)
if(gs_system_libdir EQUAL -1 AND NOT GRIDSEND_WIN32)
  file(RELATIVE_PATH gs_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(GS_INSTALL_RPATH_LIBRARY "$ORIGIN")
  set(GS_INSTALL_RPATH_PROGRAM "$ORIGIN/${gs_bin_to_lib}")
endif()

# gs_install_library(TARGET EXPORT_NAME): installs the shared library TARGET as
# Gridsend::EXPORT_NAME, with the project's version as its SONAME version and the installed
# header folder as its include directory.
function(gs_install_library target export_name)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  target_include_directories(${target} INTERFACE
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(NOT GRIDSEND_WIN32)
    # libX.so -> libX.so.1 -> libX.so.1.0.0; the SONAME changes with the major version only.
    set_target_properties(${target} PROPERTIES
      VERSION ${GRIDSEND_RELEASE}
      SOVERSION ${PROJECT_VERSION_MAJOR}
      INSTALL_RPATH "${GS_INSTALL_RPATH_LIBRARY}")
  endif()
  install(TARGETS ${target} EXPORT GridsendTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT libraries
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries
            NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endfunction()

# gs_install_headers(FOLDER HEADER...): the headers into <includedir>/gridsend/FOLDER.
function(gs_install_headers folder)
  install(FILES ${ARGN} DESTINATION ${GS_INSTALL_INCLUDEDIR}/${folder} COMPONENT development)
endfunction()

# gs_install_package(): the CMake package and the pkg-config file, once every library is
# defined (called at the end of the top-level CMakeLists.txt).
function(gs_install_package)
  if(GRIDSEND_WIN32)
    return()
  endif()
  include(CMakePackageConfigHelpers)
  install(EXPORT GridsendTargets NAMESPACE Gridsend:: DESTINATION ${GS_INSTALL_CMAKEDIR}
          COMPONENT development)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/GridsendConfig.cmake.in
    ${PROJECT_BINARY_DIR}/GridsendConfig.cmake
    INSTALL_DESTINATION ${GS_INSTALL_CMAKEDIR})
  # A 1.x package satisfies find_package(Gridsend 1.y) for y up to x; 2.0 would change the
  # SONAMEs and satisfy no 1.y request.
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/GridsendConfigVersion.cmake
    VERSION ${GRIDSEND_RELEASE} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/GridsendConfig.cmake
                ${PROJECT_BINARY_DIR}/GridsendConfigVersion.cmake
          DESTINATION ${GS_INSTALL_CMAKEDIR} COMPONENT development)

  # pkg-config reads paths as written, so libdir and includedir are given below ${prefix}
  # where GNUInstallDirs made them relative.
  foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
      set(GS_PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
      set(GS_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/gridsend.pc.in ${PROJECT_BINARY_DIR}/gridsend.pc
    @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/gridsend.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endfunction()
