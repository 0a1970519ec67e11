// The id of the page's tab control, shared by the sources of the module page.
#pragma once

#include "platform/core/Types.h"

namespace EmitBasic {

inline constexpr UINT kTabId = 1156;

}  // namespace EmitBasic
