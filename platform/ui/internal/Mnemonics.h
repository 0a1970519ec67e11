// Windows' mnemonic markers in control texts, for the Qt side of the UI layer (private to
// libplatform_ui). Any thread.
#pragma once

#include <QString>

namespace platform::ui::detail {

// The text without its mnemonic markers ("&&" stands for an ampersand), for widgets and records
// that would show them literally.
QString WithoutPrefix(const QString& text);

}  // namespace platform::ui::detail
