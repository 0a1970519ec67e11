// CVw: the manager's form view: one tab control (1000) over the whole form and eight page
// containers, one per page group ("context"): 0 Welcome, 1 Serial Interfaces, 2 Proxy Service,
// 3 VOXA Support, 4 System; 5 to 7 stay empty. The tool bar's commands choose the group, the
// tabs the page within it. All pages are made once at the first update and only shown or hidden
// afterwards, so that each group keeps its page and the pages their state.
//
// UI thread. Owned by its frame (CView); owns the page objects.
#pragma once

#include "platform/core/Collections.h"
#include "platform/ui/FormView.h"
#include "platform/ui/MessageMap.h"
#include "tools/manager/ManagerPage.h"
#include "vqlib/vqbas/util/gui/ZRPropertyPageContainer.h"
#include "vqlib/vqbas/util/gui/ZRTabCtrl.h"

#include <memory>
#include <vector>

class CVw : public CFormView {
public:
    static constexpr int kContextCount = 8;

    CVw();
    ~CVw() override;

    void OnInitialUpdate() override;
    // Shows the group (outside 0 to 7: the welcome group) with its tabs and its current page.
    void SelectContext(int context);

    int GetContext() const { return m_nContext; }
    CZRTabCtrl& GetTabCtrl() { return m_tab; }
    CZRPropertyPageContainer& GetContainer(int context) { return m_containers[context]; }
    const CStringList& GetCaptions(int context) const { return m_captions[context]; }
    // The page at the tab index of the group; null when there is none.
    CManagerPage* GetPage(int context, int index) const;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnDestroy();
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnContext(UINT id);
    afx_msg void OnUpdateContext(CCmdUI* state);
    DECLARE_MESSAGE_MAP()

private:
    struct CPageEntry {
        int context;
        std::unique_ptr<CManagerPage> page;
    };

    // Resizes the frame so that it holds the form and puts it in its place.
    void FitFrame();

    CZRTabCtrl m_tab;
    CZRPropertyPageContainer m_containers[kContextCount];
    CStringList m_captions[kContextCount];
    std::vector<CPageEntry> m_pages;
    int m_nContext = 0;
};
