/*
 * Switches between child dialogs that share one placeholder's area. CreatePages and SelectPage
 * both end in ChangePage, which asks the old page, then the host, then the new page, and touches
 * the display only after all have agreed. Pages are added first, then created, then selected; the
 * index of the current page is the state that ties these steps together. Attach must precede
 * creation, since the host is the parent of the page windows.
 */
#include "vqlib/vqbas/util/gui/ZRPropertyPageContainer.h"

#include "platform/core/Window.h"
#include "platform/ui/TabCtrl.h"

#include <algorithm>
#include <cstring>

CZRPropertyPageContainer::CZRPropertyPageContainer() = default;

CZRPropertyPageContainer::~CZRPropertyPageContainer()
{
    m_pages.RemoveAll();
}

bool CZRPropertyPageContainer::Attach(CWnd* host, int placeholderId)
{
    if (m_pHost != nullptr)
        return false;
    m_pHost = host;
    m_nPlaceholderId = placeholderId;
    return true;
}

void CZRPropertyPageContainer::AddPage(CPropertyPage* page, UINT templateId)
{
    if (page == nullptr)
        return;
    m_pages.AddTail(new PageItem{page, templateId});
}

LRESULT CZRPropertyPageContainer::Notify(CZRCtrlNotify* record)
{
    if (!m_bNotify || m_pHost == nullptr || m_pHost->GetSafeHwnd() == nullptr)
        return 0;
    // SendMessage returns only after the host has handled the message, so the record may live on
    // the caller's stack and carry the host's changes back.
    return m_pHost->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(record));
}

CZRPropertyPageContainer::PageItem* CZRPropertyPageContainer::ItemAt(int index) const
{
    if (index < 0)
        return nullptr;
    POSITION pos = m_pages.GetHeadPosition();
    for (int i = 0; pos != nullptr; ++i) {
        PageItem* item = m_pages.GetNext(pos);
        if (i == index)
            return item;
    }
    return nullptr;
}

CPropertyPage* CZRPropertyPageContainer::GetPage(int index) const
{
    const PageItem* item = ItemAt(index);
    return item != nullptr ? item->page : nullptr;
}

CWnd* CZRPropertyPageContainer::GetPageWindow(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return GetPage(index);
}

int CZRPropertyPageContainer::FindTemplate(LPARAM templateId) const
{
    POSITION pos = m_pages.GetHeadPosition();
    for (int i = 0; pos != nullptr; ++i) {
        if (static_cast<LPARAM>(m_pages.GetNext(pos)->templateId) == templateId)
            return i;
    }
    return -1;
}

CWnd* CZRPropertyPageContainer::Placeholder() const
{
    return m_pHost != nullptr ? m_pHost->GetDlgItem(m_nPlaceholderId) : nullptr;
}

bool CZRPropertyPageContainer::PlaceholderIsTab() const
{
    const CWnd* placeholder = Placeholder();
    if (placeholder == nullptr || placeholder->GetSafeHwnd() == nullptr)
        return false;
    char className[64] = {};
    ::GetClassName(placeholder->GetSafeHwnd(), className, static_cast<int>(sizeof(className)));
    // The window class name is compared exactly, so a tab control registered under a class name of
    // its own counts as an ordinary placeholder.
    return std::strcmp(className, WC_TABCONTROL) == 0;
}

void CZRPropertyPageContainer::CreatePages(CStringList& captions, int initialIndex)
{
    if (m_pHost == nullptr)
        return;
    POSITION pos = m_pages.GetHeadPosition();
    while (pos != nullptr) {
        PageItem* item = m_pages.GetNext(pos);
        if (!item->page->Create(item->templateId, m_pHost))
            continue;
        CString caption;
        item->page->GetWindowText(caption);
        captions.AddTail(caption);
    }
    // With three pages an initial index of 5 becomes 2. With no pages it becomes -1, and
    // ChangePage returns false because there is no current item.
    ChangePage(std::min(initialIndex, GetPageCount() - 1), false);
}

bool CZRPropertyPageContainer::SelectPage(int index, bool check)
{
    if (m_pHost == nullptr)
        return false;
    const int target = std::min(index, GetPageCount() - 1);
    // A tab control placeholder goes through the full change even for the page already current, so
    // that page is asked, placed and focused again.
    if (check && target == m_nCurrent && !PlaceholderIsTab())
        return true;
    return ChangePage(target, check);
}

bool CZRPropertyPageContainer::ChangePage(int target, bool check)
{
    PageItem* current = ItemAt(m_nCurrent);
    // A page without a window is not asked anything, but its item still supplies the template
    // identifier for the host's record.
    CPropertyPage* oldPage = current != nullptr && current->page->GetSafeHwnd() != nullptr ? current->page : nullptr;

    // The page shown may keep itself: by its wizard answers in the direction of travel, and by
    // its own check of its data when the caller asks for it.
    if (oldPage != nullptr) {
        bool refused = false;
        // Moving from page 1 to 3 asks OnWizardNext, from 3 to 1 OnWizardBack; a negative answer
        // refuses. Equal indexes ask neither. The code is stored before the call so that the page
        // can read it from inside its handler.
        if (m_nCurrent < target) {
            m_nLastPageNotify = kZRPageNotifyWizNext;
            refused = oldPage->OnWizardNext() < 0;
        } else if (target < m_nCurrent) {
            m_nLastPageNotify = kZRPageNotifyWizBack;
            refused = oldPage->OnWizardBack() < 0;
        }
        if (!refused && check)
            refused = !oldPage->OnKillActive();
        if (refused) {
            m_hFocus = ::GetFocus();
            return false;
        }
    }
    if (current == nullptr)
        return false;

    // The host confirms, or redirects by the index or by another page's template identifier.
    const LPARAM currentId = static_cast<LPARAM>(current->templateId);
    CZRCtrlNotify record(Placeholder(), 1, static_cast<LPARAM>(target), static_cast<LPARAM>(m_nCurrent));
    record.m_lReserved = currentId;
    Notify(&record);
    // An unchanged identifier means the index in the record counts, whether or not the host
    // altered it. A changed one takes precedence: if the host writes the identifier of page 3
    // while page 1 was requested, page 3 is shown. An identifier that no page has leaves the
    // requested target in force.
    if (record.m_lReserved == currentId) {
        target = static_cast<int>(record.m_lValue);
    } else if (const int named = FindTemplate(record.m_lReserved); named >= 0) {
        target = named;
    }

    PageItem* next = ItemAt(target);
    if (next == nullptr || next->page->GetSafeHwnd() == nullptr)
        return false;
    // The controls are filled from the page's members before OnSetActive runs. If that call
    // refuses, the old page has not been hidden yet and stays current.
    next->page->UpdateData(FALSE);
    if (!next->page->OnSetActive())
        return false;

    // The old page is hidden before the new one is placed; when both are the same page, PlacePage
    // shows and enables it again.
    if (oldPage != nullptr) {
        oldPage->ShowWindow(SW_HIDE);
        oldPage->EnableWindow(FALSE);
    }
    m_nCurrent = target;
    PlacePage(next->page);
    next->page->SetFocus();
    m_nLastPageNotify = 0;
    return true;
}

void CZRPropertyPageContainer::PlacePage(CPropertyPage* page)
{
    CWnd* placeholder = Placeholder();
    const bool tab = PlaceholderIsTab();
    if (placeholder != nullptr && placeholder->GetSafeHwnd() != nullptr) {
        CRect area;
        placeholder->GetWindowRect(area);
        // Shrinks the tab control's window rectangle to its display area, below the tabs. The
        // conversion to host coordinates follows because child windows are positioned relative to
        // the host's client area.
        if (tab)
            placeholder->SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(static_cast<RECT*>(&area)));
        m_pHost->ScreenToClient(area);
        page->SetWindowPos(nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    page->ShowWindow(SW_SHOW);
    page->EnableWindow(TRUE);
    // An ordinary placeholder is only a position marker, so it is hidden once the page covers it.
    // Inserting the page directly behind it in the z-order gives the page the placeholder's turn
    // in the host's tab order.
    if (!tab && placeholder != nullptr && placeholder->GetSafeHwnd() != nullptr) {
        placeholder->ShowWindow(SW_HIDE);
        page->SetWindowPos(placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}
