// Log calls and checks of the base library's GUI controls, through the "GUI_toolkit" component
// (its publisher is a static object of vqbas/LogPublishers.cpp, one per deliverable).
//
// The component pointer is tested inline before every call, so logging before the component
// exists or after it is gone is skipped. The function name is given explicitly, qualified as
// the controls name themselves in their log lines ("PropTree::CPropTree::Create").
// Threads: any (the controls themselves live on the user-interface thread).
#pragma once

#include "vqlib/vqbas/BaseLog.h"

// Level bits of the component that the controls use: the standard ones and its own "Envelope".
#define VQGUI_LEVEL_ERROR 0x00000001u, "Error"
#define VQGUI_LEVEL_WARNING 0x00000002u, "Warning"
#define VQGUI_LEVEL_INFORMATION 0x00000004u, "Information"
#define VQGUI_LEVEL_DEBUG 0x00008000u, "Debug"

namespace PropTree::detail {

// The level bit of a (bit, name) pair.
constexpr DWORD GuiLevelBit(DWORD bit, const char*)
{
    return bit;
}

}  // namespace PropTree::detail

// GUI_LOG_IN("PropTree::CPropTree::Create", VQGUI_LEVEL_WARNING, "Tree: %s", "text")
#define GUI_LOG_IN(function, level, ...)                                                                               \
    do {                                                                                                               \
        CLogComponent* const guiLogComponent = ::Base::g_pLogGUIToolkit;                                               \
        if (guiLogComponent && (guiLogComponent->GetLevel() & ::PropTree::detail::GuiLevelBit(level)))                 \
            guiLogComponent->Log(__FILE__, static_cast<DWORD>(__LINE__), function, level, __VA_ARGS__);                \
    } while (0)

// A check of the GUI controls; yields whether `expr` held. A failed check is logged at "Error"
// with the expression text and breaks into an attached debugger when the component asks for it;
// execution goes on.
#define GUI_CHECK_IN(function, expr, ...)                                                                              \
    (static_cast<bool>(expr) ||                                                                                        \
     (::Base::ReportFailedCheck(::Base::g_pLogGUIToolkit, __FILE__, static_cast<DWORD>(__LINE__), function, #expr,     \
                                nullptr, false, __VA_ARGS__),                                                          \
      false))
