// The parts of a WM_COMMAND's wParam, as the wizard pages read them. Header only.
#pragma once

#include "platform/core/Types.h"

inline int NotifyCode(WPARAM wParam)
{
    return HIWORD(wParam);
}

inline int ControlId(WPARAM wParam)
{
    return LOWORD(wParam);
}
