// The task allocator: memory that one side of an interface call allocates and the other frees,
// such as the strings of PROPPAGEINFO and the class ids of CAUUID. One allocator per process
// (the layer is one library), callable from any thread.
#pragma once

#include "platform/com/OleTypes.h"

#include <cstddef>

// `size` bytes, or NULL when memory runs out (a size of 0 gives a block that can be freed).
PLATFORM_API LPVOID CoTaskMemAlloc(size_t size);
// Frees a block of CoTaskMemAlloc; NULL is ignored.
PLATFORM_API void CoTaskMemFree(LPVOID block);

namespace platform::com {

// A NUL-terminated UTF-16 copy of the UTF-8 text in task memory for the receiver to free; NULL
// when memory runs out.
PLATFORM_API LPOLESTR TaskMemString(const char* utf8);

}  // namespace platform::com
