// The resources of the user-function set-up dialog, made in code: dialog template 222 with its
// control ids, and the pictures of its five icon buttons (icons 224-228), drawn on the button
// face colour.
//
// Thread: the registries take them from any thread; the dialog registers them on the control's
// user-interface thread before it is made. The process's resource registries own them.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiServices.h"

namespace SetupFunctions {

inline constexpr UINT kTemplateId = 222;

// Controls of the template.
inline constexpr int kAddButton = 274;
inline constexpr int kNameEdit = 275;
inline constexpr int kModuleList = 276;
inline constexpr int kPageList = 277;
inline constexpr int kNameLabel = 278;
inline constexpr int kModuleLabel = 279;
inline constexpr int kPageLabel = 280;
inline constexpr int kAccessList = 281;
inline constexpr int kAccessLabel = 282;
inline constexpr int kSetEdit = 283;
inline constexpr int kSetLabel = 285;
inline constexpr int kUpButton = 286;
inline constexpr int kDownButton = 287;
inline constexpr int kDeleteButton = 288;
inline constexpr int kFirstLanguageButton = 289;  // one radio button per language, 289..300
inline constexpr int kLastLanguageButton = 300;
inline constexpr int kFunctionList = 301;
inline constexpr int kSpecialLabel = 302;
inline constexpr int kNewButton = 304;
inline constexpr int kSpecialList = 305;
inline constexpr int kCloseButton = 1;  // IDOK

// Icons of the buttons.
inline constexpr UINT kUpIcon = 224;
inline constexpr UINT kDownIcon = 225;
inline constexpr UINT kAddIcon = 226;
inline constexpr UINT kDeleteIcon = 227;
inline constexpr UINT kNewIcon = 228;
inline constexpr int kIconSize = 24;  // pixels

// Template 222: 214 x 333 dialog units, "MS Sans Serif" 8.
platform::DialogTemplate MakeTemplate();
// The picture of icon 224..228 (an empty picture for any other id).
platform::ImageData MakeIcon(UINT id);
// Registers the template, and each icon that is not registered yet (a loaded icon keeps the
// picture it was loaded with, so an icon is drawn once per process).
void RegisterResources();

}  // namespace SetupFunctions
