/*
 * Keeps 16 checked formats, picked by hashing the format's address.
 */
#include "vqdll/journal/LogFormatCheck.h"

#include "platform/core/PrintfFormat.h"

#include <cstdint>
#include <functional>

const char* CLogFormatCheck::Usable(const char* format)
{
    Slot& slot = m_slots[std::hash<const void*>()(format) % m_slots.size()];
    // Address or text differing forces a new check; formats sharing a slot merely displace each
    // other.
    if (slot.pointer != format || slot.text != format) {
        slot.pointer = format;
        slot.text = format;
        slot.safe = platform::IsSafePrintfFormat(format);
        slot.usable = slot.safe ? platform::TranslateWindowsFormat(format) : std::string();
    }
    return slot.safe ? slot.usable.c_str() : nullptr;
}
