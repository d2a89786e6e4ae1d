// Win32: a replaced file's security descriptor is the folder's to give, as for any new file;
// there are no attributes to carry over.
#include "platform/extended_attributes.h"

extern "C" {

GS_API int GS_WINAPI GsReadAttributeSet(const char* /*path*/, GsAttributeSet** set, char* name,
                                        size_t nameSize) {
  *set = nullptr;
  if (nameSize != 0) name[0] = '\0';
  return 0;
}

GS_API int GS_WINAPI GsWriteAttributeSet(FILE* /*file*/, const GsAttributeSet* /*set*/,
                                         char* name, size_t nameSize) {
  if (nameSize != 0) name[0] = '\0';
  return 0;
}

GS_API void GS_WINAPI GsFreeAttributeSet(GsAttributeSet* /*set*/) {}

}
