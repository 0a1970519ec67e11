// Cursor pictures registered by the program and its libraries (platform::RegisterCursorResource):
// handles for LoadCursor and the Qt cursor a handle shows. The store is process-wide and lives
// until the process ends, so a handle never dangles; lookups from any thread, the Qt cursor is
// made on the user-interface thread.
#pragma once

#include "platform/core/Types.h"

#include <QCursor>

namespace platform::ui {

// The handle of the cursor registered under id; null when none is.
HCURSOR FindRegisteredCursor(WORD id);
// The cursor a registered handle shows; false for any other handle.
bool RegisteredCursor(HCURSOR cursor, QCursor& shown);

}  // namespace platform::ui
