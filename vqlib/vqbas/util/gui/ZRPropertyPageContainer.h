// CZRPropertyPageContainer: property pages shown one at a time inside an ordinary window (a form
// or a dialog) without a property sheet. The host owns a placeholder control, a tab control or
// any other control such as a group frame; the container makes the pages child dialogs of the
// host, puts the visible page over the placeholder's area, asks the pages whether they let a
// change happen (wizard and activation calls) and lets the host confirm or redirect each change
// through WM_USER_CTRLNOTIFY code 1 (wParam: the container).
//
// UI thread. The container belongs to its host object and owns its page items, not the pages;
// the page windows die with the host window.
#pragma once

#include "platform/core/Collections.h"
#include "platform/ui/PropertySheet.h"
#include "vqlib/vqbas/util/ZRList.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

// The wizard notifications a page may read from the container while it is asked.
inline constexpr int kZRPageNotifyWizNext = -207;
inline constexpr int kZRPageNotifyWizBack = -206;

class CZRPropertyPageContainer {
public:
    CZRPropertyPageContainer();
    virtual ~CZRPropertyPageContainer();
    CZRPropertyPageContainer(const CZRPropertyPageContainer&) = delete;
    CZRPropertyPageContainer& operator=(const CZRPropertyPageContainer&) = delete;

    // Binds the container to the host window and its placeholder control once; false, changing
    // nothing, when it is bound already.
    bool Attach(CWnd* host, int placeholderId);
    bool IsAttached() const { return m_pHost != nullptr; }
    // Appends a page made later from `templateId`; a null page is ignored.
    void AddPage(CPropertyPage* page, UINT templateId);
    // Makes every page (one that cannot be made is left out), appends each page's caption to
    // `captions` and shows the page min(initialIndex, count - 1). Nothing without a host.
    void CreatePages(CStringList& captions, int initialIndex);
    // Shows page min(index, count - 1); true when it is shown. With `check` the current page's
    // OnKillActive must agree, and on a placeholder that is not a tab control the page shown
    // already is true at once.
    bool SelectPage(int index, bool check);

    // Sends the record to the host (wParam: this container) while notifying is on and returns
    // its answer; 0 otherwise.
    virtual LRESULT Notify(CZRCtrlNotify* record);

    void EnableNotify(bool enable) { m_bNotify = enable ? 1 : 0; }
    int GetCurrentIndex() const { return m_nCurrent; }
    int GetPageCount() const { return static_cast<int>(m_pages.GetCount()); }
    CPropertyPage* GetPage(int index) const;
    // The window of the page at the index; null outside 0 to count - 1.
    CWnd* GetPageWindow(int index) const;
    // The wizard notification the current page is being asked about, else 0.
    int GetLastPageNotify() const { return m_nLastPageNotify; }
    // The window that had the focus when the last change was refused (may be gone since).
    HWND GetRefusedFocus() const { return m_hFocus; }

private:
    struct PageItem {
        CPropertyPage* page;
        UINT templateId;
    };

    PageItem* ItemAt(int index) const;
    int FindTemplate(LPARAM templateId) const;
    CWnd* Placeholder() const;
    bool PlaceholderIsTab() const;
    // Leaves the current page for page `target`; the host may redirect to another page.
    bool ChangePage(int target, bool check);
    void PlacePage(CPropertyPage* page);

    int m_bNotify = 1;
    int m_nCurrent = 0;
    int m_nPlaceholderId = 0;
    CWnd* m_pHost = nullptr;
    int m_nLastPageNotify = 0;
    HWND m_hFocus = nullptr;
    CZRList<PageItem> m_pages;
};
