// CZRTabCtrl: the tab control of the manager's view, which tells its parent what happens
// (WM_USER_CTRLNOTIFY with a CZRCtrlNotify): a selection change by the user or by SelectTab is
// code 1 with the new index and the tab's text, a key code 2 with the current index, the key
// code and the key flags, a right click code 5 with the current index (only while a tab is
// selected). WM_USER_CTRLNOTIFY that reaches the tab control from its children goes on to its
// parent unchanged. Tabs are appended with a text, a picture and item data. While a visual style
// is active, the statics inside the tab control are given the colour of the tab's body (the
// control's CCtrlColorHook).
//
// UI thread. Owned by its view.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/TabCtrl.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"
#include "vqlib/vqbas/util/gui/ZRWindowHook.h"

inline constexpr int kZRTabNotifySelected = 1;
inline constexpr int kZRTabNotifyKey = 2;
inline constexpr int kZRTabNotifyRightClick = 5;
// The longest tab text GetTabText reads, in characters.
inline constexpr int kZRTabTextChars = 259;

class CZRTabCtrl : public CTabCtrl {
public:
    // A hook on the tab control. On a system-colour or theme change while a visual style is
    // active, the control is printed (WM_PRINTCLIENT) into a bitmap of its window size and the
    // centre pixel's colour becomes the hook's colour, with a solid brush of it. WM_CTLCOLORSTATIC
    // from the control's children is answered with that brush and colour; without a brush it
    // goes on to the control.
    class CCtrlColorHook : public CZRWindowHook {
    public:
        CCtrlColorHook() = default;
        ~CCtrlColorHook() override;  // deletes the brush and leaves the window

        COLORREF GetColor() const { return m_crColor; }
        HBRUSH GetBrush() const { return m_hBrush; }

        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        void TakeBodyColor();
        void DeleteBrush();

        COLORREF m_crColor = 0;
        HBRUSH m_hBrush = nullptr;
    };

    CZRTabCtrl();
    ~CZRTabCtrl() override;

    // Appends a tab; the picture only when the control has an image list (-1: none). The new
    // tab's index, -1 on failure.
    int AppendTab(LPCTSTR text, int image = -1, LPARAM data = 0);
    // The tab's text (at most 259 characters); empty for no such tab.
    CString GetTabText(int index) const;
    // Selects the tab and notifies the parent as a user's change does; the previous index.
    int SelectTab(int index);
    void SetTabImageList(CImageList* list) { SetImageList(list); }

    COLORREF GetBackgroundColor() const { return m_crBackground; }
    const CCtrlColorHook& GetCtrlColorHook() const { return m_ctrlColorHook; }

    // Sends the record to the parent; its answer (0 without a parent).
    virtual LRESULT NotifyParent(CZRCtrlNotify& notify);

protected:
    // Joins the colour hook to the window (created or taken over).
    void PreSubclassWindow() override;

    afx_msg void OnSelChange(NMHDR* header, LRESULT* result);
    afx_msg void OnKeyDown(NMHDR* header, LRESULT* result);
    afx_msg void OnRightClick(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_crBackground;  // the system's window colour (no visual styles give another here)
    CBrush m_brBackground;    // solid, of the background colour
    CCtrlColorHook m_ctrlColorHook;
};
