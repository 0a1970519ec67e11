// The exception of the time class's checked construction from calendar fields
// (platform::MakeLocalTimeChecked): E_FAIL for fields out of range, E_INVALIDARG for a
// combination the C library rejects. Thrown as a pointer allocated with new, like the layer's
// other exceptions; the catcher releases it with Delete().
#pragma once

#include "platform/core/Export.h"
#include "platform/core/File.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <cstdint>

// Result codes (the same definitions as the automation types).
#define PLATFORM_HRESULT(code) (static_cast<HRESULT>(static_cast<uint32_t>(code)))
#define E_FAIL PLATFORM_HRESULT(0x80004005u)
#define E_INVALIDARG PLATFORM_HRESULT(0x80070057u)

class PLATFORM_API CTimeException : public CException {
public:
    explicit CTimeException(HRESULT result) : m_hResult(result) {}
    ~CTimeException() override;

    HRESULT m_hResult;  // E_FAIL or E_INVALIDARG
};

namespace platform {

// Local time of the fields (mktime with the daylight flag dst: < 0 the C library decides, 0
// standard time, > 0 daylight time). Throws a CTimeException* with E_FAIL for a year before
// minYear, a month outside 1..12, a day outside 1..31, an hour, minute or second out of range,
// and with E_INVALIDARG when mktime rejects the fields.
PLATFORM_API CTime MakeLocalTimeChecked(int year, int month, int day, int hour, int minute, int second, int dst,
                                        int minYear = 1970);

}  // namespace platform
