#include "platform/ui/internal/LabelEditor.h"

#include "platform/ui/UserApi.h"

namespace platform::ui::detail {

// The field: a single-line edit that keeps Return and Escape for itself and ends the edit on
// them and when it loses the focus. An ended field is hidden at once and its window closed by a
// posted WM_CLOSE, so that it never goes while one of its own messages is being handled.
class LabelEditor::FieldWnd final : public CEdit {
public:
    explicit FieldWnd(LabelEditor& owner) : m_owner(&owner) {}
    void Retire() { m_owner = nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (m_owner != nullptr) {
            switch (message) {
            case WM_GETDLGCODE:
                return DLGC_WANTALLKEYS | CEdit::WindowProc(message, wParam, lParam);
            case WM_KEYDOWN:
                if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                    m_owner->End(wParam == VK_ESCAPE);
                    return 0;
                }
                break;
            case WM_CHAR:
                if (wParam == '\r' || wParam == 0x1B)
                    return 0;
                break;
            case WM_KILLFOCUS: {
                const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
                if (m_owner != nullptr)
                    m_owner->End(false);
                return result;
            }
            default:
                break;
            }
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }

private:
    LabelEditor* m_owner;
};

LabelEditor::LabelEditor() = default;

LabelEditor::~LabelEditor()
{
    m_onEnd = nullptr;
    if (m_field)
        m_retired.push_back(std::move(m_field));
    for (auto& field : m_retired) {
        field->Retire();
        if (field->GetSafeHwnd() != nullptr && ::IsWindow(field->GetSafeHwnd()))
            field->DestroyWindow();
    }
}

bool LabelEditor::Open(HWND control, const RECT& rect, const CString& text, EndHandler onEnd)
{
    End(false);
    // Fields ended before have had their WM_CLOSE by now, or go here.
    for (auto& field : m_retired) {
        if (field->GetSafeHwnd() != nullptr && ::IsWindow(field->GetSafeHwnd()))
            field->DestroyWindow();
    }
    m_retired.clear();
    auto field = std::make_unique<FieldWnd>(*this);
    if (!field->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, CWnd::FromHandle(control), 1))
        return false;
    if (const auto font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0)))
        field->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    field->SetWindowText(text);
    field->SetSel(0, -1);
    m_control = control;
    m_onEnd = std::move(onEnd);
    m_field = std::move(field);
    m_field->SetFocus();
    return true;
}

void LabelEditor::End(bool cancelled)
{
    if (!m_field || m_ending)
        return;
    m_ending = true;
    CString text;
    m_field->GetWindowText(text);
    EndHandler onEnd = std::move(m_onEnd);
    m_onEnd = nullptr;
    std::unique_ptr<FieldWnd> field = std::move(m_field);
    field->Retire();
    // The focus goes back to the control before the field hides (a hidden focused field would
    // hand it to the next window in the tab order).
    if (::GetFocus() == field->GetSafeHwnd() && ::IsWindow(m_control))
        ::SetFocus(m_control);
    field->ShowWindow(SW_HIDE);
    ::PostMessage(field->GetSafeHwnd(), WM_CLOSE, 0, 0);
    m_retired.push_back(std::move(field));
    if (onEnd)
        onEnd(cancelled, text);
    m_ending = false;
}

bool LabelEditor::IsOpen() const
{
    return m_field != nullptr;
}

CEdit* LabelEditor::Edit()
{
    return m_field.get();
}

}  // namespace platform::ui::detail
