// CGagingTabCtrl: the tab control of the gauging settings page: six owner-drawn tabs (measuring
// channel, calibration data, limits, sequences, basic settings, identification) along the bottom
// edge, captions in an italic extra-bold font on the page's background.
// Thread: the page's user-interface thread. Owned by the page window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/TabCtrl.h"

namespace Gaging {

class CGagingTabCtrl : public CTabCtrl {
public:
    static constexpr int kTabs = 6;

    CGagingTabCtrl() = default;
    ~CGagingTabCtrl() override;

    // The control with its font and background, and the owner-draw style.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // All tabs again for the level index (0, 1 and 2 the six tabs, any other none); kept.
    void SetLevel(int level);
    // All tabs again for the index, which is not kept (the texts changed).
    void ResetTabs(int level);
    void SetCurrentTab(int tab) { m_nCurrentTab = tab; }
    int GetCurrentTab() const { return m_nCurrentTab; }
    int GetLevel() const { return m_nLevel; }
    COLORREF GetBkColor() const { return m_BkColor; }
    // The text key of a tab's caption; null outside 0 .. 5.
    static const char* CaptionKey(int tab);

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void InsertTabs(int level);

    CFont m_Font;
    int m_nLevel = 0;
    int m_nCurrentTab = 0;
    COLORREF m_BkColor = RGB(236, 233, 216);
};

}  // namespace Gaging
