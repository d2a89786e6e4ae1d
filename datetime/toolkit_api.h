/* The toolkit is exported from the plug-in; the worksheet library and the engine carry a
   private copy (built with GS_TOOLKIT_INTERNAL) that they do not export. */
#ifndef GRIDSEND_DATETIME_TOOLKIT_API_H
#define GRIDSEND_DATETIME_TOOLKIT_API_H

#include "../platform/api.h"

#if defined(GS_TOOLKIT_INTERNAL)
#  define GS_TOOLKIT_API
#else
#  define GS_TOOLKIT_API GS_API
#endif

#endif
