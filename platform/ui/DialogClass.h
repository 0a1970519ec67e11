// Dialog window classes under other names: a program whose dialog resource names a class of its
// own (so that other programs can find its window by that class) registers a copy of the dialog
// window class under that name and names it for the dialog template.
// Threads: UI thread. Ownership: the class registry keeps the names for the process's life.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

namespace platform {

// Registers a copy of the dialog window class under `className`. TRUE also when the name
// already is such a copy; FALSE for an empty name or a name taken by another class.
PLATFORM_API BOOL RegisterDialogWindowClass(LPCSTR className);
// The window class a registered template's dialogs are made with (a copy registered above);
// nullptr or "" goes back to the dialog window class.
PLATFORM_API void SetDialogTemplateClass(UINT templateId, LPCSTR className);

}  // namespace platform
