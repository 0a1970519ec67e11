// CVw: the proxy configurator's only view, a form (dialog 106) with the configuration tree
// (1018: the proxy, its listening ports, their module connections, each with the icon of its
// validation), the page of the selected item in area 1020 (0 the service page, 1 the link item
// page) and the list of the proxy service's event-log entries (1019, the newest 100). It carries
// out the "&Edit" commands, keeps the icons and the status text in line with the validation
// rules and marks the document modified after every edit. As the event-log reader it gets the
// service's entries on the reader thread and shows them from its timer 1224.
// UI thread, except OnEvent (the reader thread). The view deletes itself with its window; it
// stops the reader before the window goes.
#pragma once

#include "platform/ui/FormView.h"
#include "proxy/relaysetup/eventlog/EventEntries.h"
#include "proxy/relaysetup/eventlog/EventLogReader.h"
#include "proxy/relaysetup/pages/PageConfigLinkItem.h"
#include "proxy/relaysetup/pages/PageConfigService.h"
#include "vqlib/vqbas/util/gui/ZRListCtrl.h"
#include "vqlib/vqbas/util/gui/ZRPropertyPageContainer.h"
#include "vqlib/vqbas/util/gui/ZRTreeCtrl.h"

#include <atomic>
#include <memory>

class CDProxyConfiguration;
class CDProxyServerPort;
class CDProxyModuleConnection;

class CVw : public CFormView, public CEventLog {
public:
    enum { IDD = 106 };
    static constexpr const char* kEventSource = "Falcon Proxy Service";
    static constexpr const char* kEventColumns = "-#Type@15\t-#Date@11\t-#Time@11\t-#Description@60";
    static constexpr int kPageService = 0;
    static constexpr int kPageLinkItem = 1;

    CVw();
    ~CVw() override;

    void OnInitialUpdate() override;
    // Rebuilds the tree from the model; the document is not modified.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* dc) override;

    // Validates every item (icon) and puts the first failure text into the frame's status.
    void UpdateStatusText();
    // The item whose data is the object; null when none.
    HTREEITEM FindItem(const void* object) const;
    // Selects the item and shows its page.
    void SelectTreeItem(HTREEITEM item);
    int GetItemImage(HTREEITEM item) const;

    CZRTreeCtrl& GetTree() { return m_Tree; }
    CZRListCtrl& GetEventList() { return m_EventList; }
    CPageConfigLinkItem& GetLinkItemPage() { return m_LinkItemPage; }
    CPageConfigService* GetServicePage() { return m_ServicePage.get(); }
    int GetPageIndex() const { return m_Pages.GetCurrentIndex(); }
    size_t GetPendingEventCount() const { return m_PendingCount.load(); }

    afx_msg void OnAddLink();
    afx_msg void OnAddIPConnection();
    afx_msg void OnUpdateAddConnection(CCmdUI* item);
    afx_msg void OnAddSerialConnection();
    afx_msg void OnDeleteItem();
    afx_msg void OnUpdateDeleteItem(CCmdUI* item);

protected:
    // The reader thread's entry: appended to the pending rows, the timer re-armed while fewer
    // than 100 are pending.
    void OnEvent(int typeCode, const CString& date, const CString& time, const CString& message) override;

    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnArmEventTimer(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFitFrame(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    enum class EItemKind { Proxy, Port, Connection };
    EItemKind KindOf(HTREEITEM item) const;
    HTREEITEM InsertPortItem(HTREEITEM root, CDProxyServerPort& port);
    HTREEITEM InsertConnectionItem(HTREEITEM portItem, CDProxyModuleConnection& connection);
    // The port the Add commands put a connection on; null when there is none.
    HTREEITEM TargetPortItem() const;
    void SetItemImage(HTREEITEM item, int image);
    void RefreshItemText(HTREEITEM item);
    void OnItemSelected(HTREEITEM item);
    void OnModelChanged();
    void MarkModified();
    void ShowContextMenu();
    // The frame's client fits the form; the frame at its stored place (top left on a small screen).
    void FitFrameToForm();
    void PlaceFrame();
    void ShowPendingEvents();

    CZRTreeCtrl m_Tree;
    CZRListCtrl m_EventList;
    CZRPropertyPageContainer m_Pages;
    std::unique_ptr<CPageConfigService> m_ServicePage;
    CPageConfigLinkItem m_LinkItemPage;
    CEventEntries m_Pending;
    std::atomic<size_t> m_PendingCount{0};
    std::atomic<HWND> m_EventWindow{nullptr};  // the window the reader posts to; null once it goes
    bool m_Initialized = false;
};
