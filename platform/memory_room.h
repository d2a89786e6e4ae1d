/* How much more memory the process can take before an allocation fails or the system has to
   end something to make room: for refusing work that would not fit, before it starts.
   Compiles as C and as C++. */
#ifndef GRIDSEND_PLATFORM_MEMORY_ROOM_H
#define GRIDSEND_PLATFORM_MEMORY_ROOM_H

#include <stddef.h>
#include <stdint.h>

#include "platform/api.h"

GS_EXTERN_C_BEGIN

/* The bytes still at hand: the least of the memory the system has available (physical memory
   that is free or can be reclaimed, and swap or page file), the room left under the process's
   own limits (a control group's, an address-space limit) and the address space left. 0 when
   the system does not say. Read afresh on every call. */
GS_API uint64_t GS_WINAPI GsMemoryRoom(void);

/* The memory limit of the process's own control group (Linux: memory.max and memory.high on
   version 2, memory.limit_in_bytes on version 1, of its group and of every group above it)
   that leaves the least room: limit receives that limit and room what it leaves, less the
   page cache the system would drop first. 1 when some group has a limit, else 0 (and zeros).
   Read afresh on every call. */
GS_API int GS_WINAPI GsGroupMemory(uint64_t* limit, uint64_t* room);

/* Gives the system back the whole pages inside [start, start + size) of memory the process
   allocated, while keeping them allocated: their contents are lost (they read as anything
   until written again) and they take no memory until they are. For memory about to be
   overwritten or dropped, whose pages would otherwise stay resident. */
GS_API void GS_WINAPI GsGiveBackPages(void* start, size_t size);

GS_EXTERN_C_END

#endif
