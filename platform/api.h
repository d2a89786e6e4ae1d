/* Export and calling-convention macros shared by every Gridsend library.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_API_H
#define GRIDSEND_PLATFORM_API_H

#if defined(_WIN32)
/* Exports are listed in each DLL's .def file, so no attribute is needed. */
#  define GS_API
/* The Windows API calling convention of every exported and imported function. */
#  define GS_WINAPI __stdcall
#else
#  define GS_API __attribute__((visibility("default")))
#  define GS_WINAPI
#endif

#ifdef __cplusplus
#  define GS_EXTERN_C_BEGIN extern "C" {
#  define GS_EXTERN_C_END }
#else
#  define GS_EXTERN_C_BEGIN
#  define GS_EXTERN_C_END
#endif

#endif
