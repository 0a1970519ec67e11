// The texts the toolkit itself shows (the file dialog's labels and buttons, the message boxes'
// standard buttons, the print dialog) in the user interface's language, as Windows shows its
// common dialogs in the language of the user's interface. They come from Qt's own translation
// catalogue of the language, qtbase_<locale>.qm, in Qt's translations folder; Qt's built-in
// texts are English. One catalogue is in use at a time; selecting another replaces it, and every
// widget is told that the language changed.
//
// Thread: the thread of the application object (the UI thread); another thread's call changes
// nothing. Ownership: the catalogue in use belongs to the layer and lives until the next
// selection or the end of the application object.
#pragma once

#include "platform/core/Export.h"

#include <string>

namespace platform {

struct ToolkitTextsResult {
    enum class State {
        kLoaded,         // the catalogue of `file` is in use
        kBuiltIn,        // English: Qt's built-in texts, no catalogue needed
        kMissing,        // no catalogue of the locale in `folder`: the built-in texts are in use
        kNoApplication,  // no application object yet, or not its thread: nothing changed
    };
    State state = State::kNoApplication;
    std::string file;    // the catalogue loaded (kLoaded)
    std::string folder;  // the folder searched
};

// Selects the toolkit's texts of a locale ("de", "fr", "pt_BR"; "en" or empty: the built-in
// English texts) from `folder`, by default Qt's translations folder. Selecting the locale in use
// again reads nothing and tells no widget.
PLATFORM_API ToolkitTextsResult SelectToolkitTexts(const std::string& locale, const std::string& folder = {});

// The locale whose catalogue is in use; empty while the built-in texts are.
PLATFORM_API std::string ToolkitTextsLocale();

}  // namespace platform
