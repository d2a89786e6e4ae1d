# Import libraries made from .def files with dlltool, so the plug-in binds the two outside
# libraries the way a host's own wkgrid32.dll and TBLW32.dll are bound: the worksheet library
# by ordinal, the engine by undecorated name.
find_program(GS_DLLTOOL NAMES ${GS_MINGW_PREFIX}-dlltool i686-w64-mingw32-dlltool REQUIRED)

# gs_import_library(TARGET DEF_FILE [KILL_AT]): an IMPORTED static library TARGET built from
# DEF_FILE. KILL_AT imports each function under its name without the stdcall @n.
function(gs_import_library target def)
  cmake_parse_arguments(I "KILL_AT" "" "" ${ARGN})
  get_filename_component(def ${def} ABSOLUTE)
  set(lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${target}.a)
  set(flags)
  if(I_KILL_AT)
    list(APPEND flags -k)
  endif()
  add_custom_command(OUTPUT ${lib}
    COMMAND ${GS_DLLTOOL} -m i386 --as-flags=--32 ${flags} -d ${def} -l ${lib}
    DEPENDS ${def}
    COMMENT "Import library ${target} from ${def}"
    VERBATIM)
  add_custom_target(${target}_build DEPENDS ${lib})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${lib})
  add_dependencies(${target} ${target}_build)
endfunction()

# gs_stdcall_exports(TARGET DEF_FILE): TARGET, a DLL whose DEF_FILE lists its stdcall functions
# with their @n, exports them undecorated (--kill-at). ld's own import library would then
# carry the undecorated symbols, which callers compiled against the headers (_Name@n) cannot
# link with; it is replaced by one from dlltool -k: decorated symbols, undecorated imports.
function(gs_stdcall_exports target def)
  get_filename_component(def ${def} ABSOLUTE)
  target_sources(${target} PRIVATE ${def})
  target_link_options(${target} PRIVATE -Wl,--kill-at)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${GS_DLLTOOL} -m i386 --as-flags=--32 -k -d ${def} -l $<TARGET_LINKER_FILE:${target}>
    VERBATIM)
endfunction()
