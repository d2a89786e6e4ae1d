# Warnings: -Wall -Wextra for every C and C++ file; errors only when GRIDSEND_WERROR asks (the
# test command and CI build with it on). A user's compiler may know warnings ours does not, and a
# plain build must not fail on them. The resource compiler gets none of these flags.
set(gs_warning_flags -Wall -Wextra)
if(GRIDSEND_WERROR)
  list(APPEND gs_warning_flags -Werror)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${gs_warning_flags}>")

# gs_gcc_false_positive(WARNING FILE...): GCC, and GCC alone, reports WARNING (the name after
# -W) in these files of the calling folder where the code is right; the warning is switched off
# for them only, so it still guards every other file. The caller says why in a comment.
function(gs_gcc_false_positive warning)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-${warning})
  endif()
endfunction()
