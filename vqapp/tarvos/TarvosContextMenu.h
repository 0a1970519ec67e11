// The context menu of a free screen (menu resource 209) and its command identifiers: a page,
// printing and data export, the arrangement of the views and their deletion. The control
// registers the resource once, fills its captions from the language texts and shows it on the
// right button (CFreeScreenEditor); the commands come back to the control window and its routing
// table (CFreeScreenCommands, CViewOutput).
// User-interface thread only.
#pragma once

#include "platform/core/Types.h"

inline constexpr UINT kContextMenuResource = 209;

// Pages 1 to 6 and 7 to 20.
inline constexpr UINT kContextPage1 = 32775;
inline constexpr UINT kContextPage6 = 32780;
inline constexpr UINT kContextPage7 = 32800;
inline constexpr UINT kContextPage20 = 32813;
inline constexpr UINT kContextPrintSelected = 32774;
inline constexpr UINT kContextPrintContent = 32770;
inline constexpr UINT kContextExportData = 32796;
inline constexpr UINT kContextAlignRaster = 32799;
inline constexpr UINT kContextRearrange = 32797;
inline constexpr UINT kContextDeleteSelectedViews = 32771;
inline constexpr UINT kContextDeleteAllViews = 32768;

// The page a page command chooses (1..20); 0 for another command.
int ContextMenuPageOf(UINT command);
// Registers menu resource 209 (once per process; later calls do nothing).
void RegisterContextMenuResource();
// Loads menu 209 and replaces the placeholders of its pop-up by the language texts; the
// pop-up's menu handle of the loaded menu bar goes to *popup. The menu bar (to destroy), or
// null when the resource cannot be loaded.
HMENU LoadContextMenu(HMENU* popup);
