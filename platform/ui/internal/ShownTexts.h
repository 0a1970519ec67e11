// The shown-texts record (private to libplatform_ui): when the environment setting
// KV_SHOWN_TEXTS_FILE names a file, every distinct text the layer puts on screen is appended to
// it, one per line, so that a test outside the process can read what an operator would see.
// Recorded are the texts drawn with TextOut, ExtTextOut and DrawText (prefix marks taken away,
// one line per paragraph), the texts a control paints with its own widget (button captions,
// static texts, group titles, edit contents, the current choice of a combo box, the visible
// items of list, tree and list-view controls, header and tab captions) and the captions of
// top-level windows; never the contents of a password edit. A text is written the first time
// it is shown; "\" becomes "\\", a line break "\n", a carriage return "\r" and a tab "\t".
//
// Threads: any (the record is locked); the widget texts are read on the UI thread. The file
// name is read from the environment at each call, so a process (or a test) may set it or
// change it at any time; a new name starts a new record. Without the setting nothing is done.
#pragma once

#include <QString>

class QWidget;

namespace platform::ui::detail {

// Records `text` (empty and blank texts are not recorded).
void RecordShownText(const QString& text);
// Records the texts the control widget shows when it paints itself.
void RecordControlTexts(QWidget* widget);

}  // namespace platform::ui::detail
