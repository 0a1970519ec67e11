// CLabelWindow (label page): one line of text, the name the operator gave the view, drawn in
// Arial filling the view's height inside a sunken frame, left, centred or right by the view's
// configuration word; a long text gets narrower characters instead of being cut. The page takes
// no telegrams and no language texts.
//
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/MessageMap.h"
#include "vqdlm/pageframe/PageWindow.h"

class CLabelWindow : public PageFrame::CPageWindow {
public:
    // Alignment codes of the configuration word; any other code places the text left.
    static constexpr int kAlignCentre = 1;
    static constexpr int kAlignRight = 2;

    struct CFontSize {
        int height;
        int width;
    };
    // The text font's height and character width for a client area of `width` x `height` and a
    // text of `characters` characters.
    static CFontSize FontSizeFor(int width, int height, int characters);

    CLabelWindow() : CPageWindow(SelectionShow::eRepaint) {}
    ~CLabelWindow() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnPaint();
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetViewText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int m_nAlignment = 0;
    COLORREF m_ActiveColor = RGB(255, 128, 0);
    COLORREF m_InactiveColor = RGB(236, 233, 216);  // also the page background
    CString m_strText;
};
