/*
 * A task allocator over the C heap: blocks from CoTaskMemAlloc and TaskMemString go back through
 * CoTaskMemFree.
 */
#include "platform/com/TaskMemory.h"

#include "platform/core/Unicode.h"

#include <cstdlib>
#include <cstring>
#include <string>

LPVOID CoTaskMemAlloc(size_t size)
{
    // malloc(0) may return NULL, which callers would take for exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

void CoTaskMemFree(LPVOID block)
{
    std::free(block);
}

namespace platform::com {

LPOLESTR TaskMemString(const char* utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8 != nullptr ? utf8 : "");
    // The extra unit holds the terminator: "ab" needs 3.
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    return copy;
}

}  // namespace platform::com
