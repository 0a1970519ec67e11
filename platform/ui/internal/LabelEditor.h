// LabelEditor: the edit field a tree or list view puts over an item's label while the user
// renames it (EditLabel). Return or a lost focus ends the edit with the field's text, Escape
// ends it cancelled; the owner's handler then sends TVN_ENDLABELEDIT or LVN_ENDLABELEDIT
// (private to libplatform_ui).
// UI thread; owned by the control host; the field's window is a child of the control.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Edit.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui::detail {

class LabelEditor {
public:
    // `cancelled` true: Escape; otherwise `text` is what the field holds.
    using EndHandler = std::function<void(bool cancelled, const CString& text)>;

    LabelEditor();
    ~LabelEditor();
    LabelEditor(const LabelEditor&) = delete;
    LabelEditor& operator=(const LabelEditor&) = delete;

    // Opens the field over `rect` (the control's client coordinates) with `text` selected and
    // the focus; false when it cannot be made. An edit still open is ended first (with its text).
    bool Open(HWND control, const RECT& rect, const CString& text, EndHandler onEnd);
    // Ends an open edit as the user would (cancelled or with the text); nothing when none is open.
    void End(bool cancelled);
    bool IsOpen() const;
    CEdit* Edit();

private:
    class FieldWnd;
    std::unique_ptr<FieldWnd> m_field;                 // while the edit is open
    std::vector<std::unique_ptr<FieldWnd>> m_retired;  // ended fields whose windows are closing
    HWND m_control = nullptr;
    EndHandler m_onEnd;
    bool m_ending = false;
};

}  // namespace platform::ui::detail
