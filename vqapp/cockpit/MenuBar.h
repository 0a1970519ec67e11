// CMenuBar: the function-key bar below the control in the main dialog. It shows the eight key
// positions as buttons (some positions have dedicated buttons for icon captions) and turns
// function keys, pointer presses and releases into WM_BUTTONEVENT for its parent. The meaning of
// a key lives in the parent. UI thread; a member of the main dialog, created by it as a
// modeless child dialog.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <functional>

class CMenuBar;

// One button of the bar, owner-drawn: a shaded face with a raised edge (sunken while pressed,
// the content then one pixel right and down), its icon centred or else its caption wrapped and
// centred, and the function-key label in the top right corner. Hands pointer presses and
// releases to the bar first.
class CMenuButton : public CButton {
public:
    CMenuButton();
    void Bind(CMenuBar* bar, int position)
    {
        m_bar = bar;
        m_position = position;
    }
    int Position() const { return m_position; }
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

    CString m_keyLabel;  // the function-key name of the button's position; empty: none drawn

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CFont m_keyLabelFont;  // Arial, height 14, normal weight
    CMenuBar* m_bar = nullptr;
    int m_position = 0;
};

class CMenuBar : public CDialog {
public:
    static constexpr int kPositions = 8;
    static constexpr int kButtons = 20;

    CMenuBar();

    // Settings, taken before or after the window exists.
    void SetNumberOfButtons(int n);  // 8, 10 or 12
    void SetDisableSpecialKeys(int flag) { m_disableSpecialKeys = flag; }
    void SetForceVisibleButtons(int flag) { m_forceVisibleButtons = flag; }
    void SetKeyRange(int firstKey, int showKeyCode);
    void SetKeyOffset(int n);  // 0 to 2
    // Shows the positions for the captions; dedicated buttons stand in for their icon captions.
    void SetCaptions(const CString captions[kPositions]);
    void EnableButtons(const int enabled[kPositions]);
    // Asked when F1 is pressed while the keys start at F2.
    void SetOnlineHelpHandler(std::function<void()> handler) { m_onlineHelp = std::move(handler); }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;

    // For the owner and tests.
    int GetKeyCode(int position) const { return m_keyCodes[static_cast<size_t>(position)]; }
    int GetCaptionFontIndex() const { return m_fontIndex; }
    CMenuButton* ButtonById(int id);
    // Registers the bar's dialog template (once per process).
    static void RegisterTemplate();

    // From the buttons: a pointer press or release on the button at `position`.
    void OnButtonPointer(CMenuButton& button, UINT message, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

private:
    bool IsShown(int id);
    bool IsEnabledButton(int id);
    bool HasUsableButton(int position);
    bool IsHoldButton(const CMenuButton& button);
    void Post(int state, int position);
    void Layout(int width, int height);

    std::array<int, kPositions> m_keyCodes{};
    int m_numberOfButtons = 8;
    int m_forceVisibleButtons = 0;
    int m_disableSpecialKeys = 1;
    int m_keyReleased = 1;
    int m_keyOffset = 0;
    int m_fontIndex = -1;  // index into the caption font heights; -1 before the first layout
    CFont m_captionFont;
    CBrush m_background;
    std::array<CMenuButton, kButtons> m_buttons;
    std::array<CString, kPositions> m_captions;
    std::function<void()> m_onlineHelp;
};
