// Constants and a helper that several sources of the pre-balancing engine and its views share.
#pragma once

#include "platform/core/Types.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalNotification.h"

#include <cstdint>

namespace Trimguide {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
// A vector shorter than this in x and y is 0.
inline constexpr double kNearZero = 1e-8;
inline constexpr int kSetup = CPreBalNotification::eSetup;

// The low 32 bits of an address, as the engine's log shows objects.
inline unsigned AddressOf(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace Trimguide
