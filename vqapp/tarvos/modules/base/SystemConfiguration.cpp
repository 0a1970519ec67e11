/*
 * Keeps the modules in one address-sorted list and runs the module cycle over it. Three list
 * positions carry the cycle from call to call: SelectNextModule advances the cursor and notes the
 * entry it left, and DeselectModules goes back to that entry. RemoveModule clears positions that
 * point at the entry it deletes. The screen change and the window queries also work on
 * CModule::m_wndList, which all modules share, so SelectPage empties it before the modules change
 * screens.
 */
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqlib/vqbas/ModuleType.h"

CSystemConfiguration::CSystemConfiguration()
    : m_posCursor(nullptr), m_posCurrent(nullptr), m_posSaved(nullptr), m_nPage(-1)
{
}

CSystemConfiguration::~CSystemConfiguration()
{
    // Each module leaves the list before it is deleted, so its destructor never finds a deleted
    // entry here.
    while (!m_modules.IsEmpty())
        delete m_modules.RemoveHead();
    m_posCursor = m_posCurrent = m_posSaved = nullptr;
}

void CSystemConfiguration::AddModule(CModule* module)
{
    if (module == nullptr)
        return;
    POSITION pos = m_modules.GetHeadPosition();
    while (pos != nullptr && m_modules.GetAt(pos)->m_nAddress <= module->m_nAddress)
        m_modules.GetNext(pos);
    if (pos != nullptr) {
        m_modules.InsertBefore(pos, module);
    } else {
        const POSITION added = m_modules.AddTail(module);
        // DeselectModules can leave the cursor null while a current entry is set. The cursor then
        // goes to the entry after the current one: with 3 and 5 listed and 5 current, a new 9
        // becomes the cursor; with 3 current, 5 does.
        if (m_posCursor == nullptr && m_posCurrent != nullptr) {
            POSITION after = m_posCurrent;
            m_modules.GetNext(after);
            m_posCursor = after != nullptr ? after : added;
        }
    }
    for (POSITION walk = m_modules.GetHeadPosition(); walk != nullptr;)
        m_modules.GetNext(walk)->OnModuleIdentified();
}

int CSystemConfiguration::RemoveModule(CModule* module)
{
    if (m_modules.IsEmpty() || module == nullptr)
        return 0;
    const POSITION pos = m_modules.Find(module);
    // On 0 nothing is deleted, and the module still belongs to the caller.
    if (pos == nullptr)
        return 0;
    // The cycle's positions must not outlive the entry they stand for.
    for (POSITION* held : {&m_posCursor, &m_posCurrent, &m_posSaved}) {
        if (*held == pos)
            *held = nullptr;
    }
    m_modules.RemoveAt(pos);
    delete module;
    return 1;
}

CModule* CSystemConfiguration::FindModule(int address) const
{
    // With a duplicate address the module added first is found.
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;) {
        CModule* module = m_modules.GetNext(pos);
        if (module->m_nAddress == address)
            return module;
    }
    return nullptr;
}

CModule* CSystemConfiguration::GetSelectedModule() const
{
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;) {
        CModule* module = m_modules.GetNext(pos);
        if (module->m_bSelected)
            return module;
    }
    return nullptr;
}

int CSystemConfiguration::SelectModuleAt(int address)
{
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr; m_modules.GetNext(pos)) {
        CModule* module = m_modules.GetAt(pos);
        // A module without views is passed over, so a later one at the same address can still
        // match. Without a match the present selection stays as it is.
        if (module->m_nAddress != address || !module->HasViews())
            continue;
        // Must come before the positions are set, because it clears all three.
        ResetModuleSelection();
        module->SetSelected(1, 0);
        m_posCurrent = m_posCursor = pos;
        m_posSaved = nullptr;
        return 1;
    }
    return 0;
}

int CSystemConfiguration::SelectNextModule(int* codes, CString* captions, CModule** owners)
{
    m_posSaved = m_posCursor;
    if (m_modules.IsEmpty()) {
        m_posCursor = nullptr;
        return 0;
    }
    bool anyViews = false;
    CModule* previous = nullptr;
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;) {
        CModule* module = m_modules.GetNext(pos);
        anyViews = anyViews || module->HasViews();
        if (module->m_bSelected) {
            module->SetSelected(0, 0);
            previous = module;
        }
    }
    // The old selection is already gone here, and the soft-key arrays are left unfilled.
    if (!anyViews)
        return 0;
    const bool deselected = previous != nullptr;

    // One pass looks at one module, so as many passes as there are modules cover the whole list,
    // wherever the cursor starts. With 3, 5 and 7 listed, 5 without views and the cursor on 3,
    // pass 1 rejects 5 and pass 2 selects 7.
    for (int pass = 1;; ++pass) {
        CModule* candidate = nullptr;
        if (m_posCursor != nullptr) {
            CModule* atCursor = m_modules.GetAt(m_posCursor);
            // A Q5 module steps through its views before the cycle moves on; one without views
            // is never taken again (it would be taken in every pass).
            const bool takeAgain = GetModuleTypeFacts(atCursor->m_nModuleType).cyclesViews && atCursor->HasViews() &&
                                   (!atCursor->IsViewCycleAtStart() || !deselected);
            if (!takeAgain) {
                // Holds the last entry passed, so that after DeselectModules a step can arrive at
                // the same module again.
                m_posSaved = m_posCursor;
                m_modules.GetNext(m_posCursor);
            }
            if (m_posCursor != nullptr)
                candidate = m_modules.GetAt(m_posCursor);
            m_posCurrent = m_posCursor;
        }
        // Either there was no cursor or it ran past the tail; the cycle goes on at the head.
        if (candidate == nullptr) {
            m_posCursor = m_posCurrent = m_modules.GetHeadPosition();
            candidate = m_modules.GetHead();
        }
        if (pass > GetModuleCount()) {
            // Only reached when no module shows a view any more; without a module to return to
            // the cycle ends with none selected.
            if (previous == nullptr)
                return 0;
            previous->SetSelected(1, 0);
            previous->GetMenu(codes, captions, owners);
            return 1;
        }
        if (!candidate->HasViews())
            continue;
        // The second argument is 1 only when this call found no module selected.
        candidate->SetSelected(1, deselected ? 0 : 1);
        candidate->GetMenu(codes, captions, owners);
        return 1;
    }
}

void CSystemConfiguration::DeselectModules()
{
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;) {
        CModule* module = m_modules.GetNext(pos);
        if (module->m_bSelected)
            module->SetSelected(0, 0);
    }
    // If the cycle went from 3 over the viewless 5 to 7, the cursor returns to 5 and the next step
    // selects 7 again. After SelectModuleAt the saved position is null, so the next step starts at
    // the head.
    m_posCursor = m_posSaved;
}

void CSystemConfiguration::ResetModuleSelection()
{
    DeselectModules();
    m_posCursor = m_posSaved = m_posCurrent = nullptr;
}

void CSystemConfiguration::SelectPage(int page)
{
    LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_DEBUG, "m_wndList: %d, m_nTotalWeight: %d",
            static_cast<int>(CModule::m_wndList.GetCount()), CModule::m_nTotalWeight);
    // Windows of the screen left must not count in the overlap and area checks or receive
    // access-level messages.
    CModule::m_wndList.RemoveAll();
    // m_nPage still holds the screen being left, so entering and leaving a module screen both keep
    // the selection. It may be updated only after this test.
    const bool moduleScreen = IsModuleScreen(page) || IsModuleScreen(m_nPage);
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;) {
        CModule* module = m_modules.GetNext(pos);
        // Sent first, because the module's SelectPage deletes the views of the old screen.
        module->SendMessageToViews(WM_DESTROYPENDING, 0);
        module->SelectPage(page, 1);
        if (!moduleScreen)
            module->SetSelected(0, 0);
    }
    if (!moduleScreen) {
        m_posCursor = m_posCurrent = nullptr;
    } else if (m_posCursor != nullptr) {
        POSITION before = m_posCursor;
        // Becomes null when the cursor is on the head. With 3, 5 and 7 listed and the cursor on 5,
        // 3 is saved.
        m_modules.GetPrev(before);
        m_posSaved = before;
    }
    m_nPage = page;
}

BOOL CSystemConfiguration::CollectViewsInRect(CRect& rect, CList<CModuleView*, CModuleView*>& views)
{
    BOOL found = FALSE;
    CRect united;
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;) {
        // Each module gets a fresh copy, so the area one module reports does not change the search
        // of the next.
        CRect area = rect;
        if (!m_modules.GetNext(pos)->CollectViewsInRect(area, views))
            continue;
        if (found)
            united.UnionRect(&united, &area);
        else
            united = area;
        found = TRUE;
    }
    // The caller's rectangle changes only on success. Areas 0,0 to 10,10 and 20,0 to 30,10 give
    // 0,0 to 30,10.
    if (found)
        rect = united;
    return found;
}

BOOL CSystemConfiguration::HaveOverlappingViews() const
{
    if (ListHasNoFirstModule())
        return FALSE;
    const CPageWindowList& windows = CModule::m_wndList;
    for (POSITION first = windows.GetHeadPosition(); first != nullptr;) {
        CWnd* one = windows.GetNext(first);
        if (one == nullptr || !::IsWindow(one->GetSafeHwnd()))
            continue;
        CRect oneRect;
        one->GetWindowRect(&oneRect);
        // Starts behind the first window, since GetNext has already advanced, so each pair is
        // compared once: four windows make six comparisons.
        for (POSITION second = first; second != nullptr;) {
            CWnd* other = windows.GetNext(second);
            if (other == nullptr || other == one || !::IsWindow(other->GetSafeHwnd()))
                continue;
            CRect otherRect;
            other->GetWindowRect(&otherRect);
            CRect overlap;
            // Rectangles that only share an edge do not intersect, so views may lie directly side
            // by side.
            if (overlap.IntersectRect(&oneRect, &otherRect))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CSystemConfiguration::IsAreaOccupied(const CRect& rect) const
{
    // Without modules the answer is FALSE, whatever the shared window list holds.
    if (ListHasNoFirstModule())
        return FALSE;
    return CModule::IsAreaOccupied(rect);
}

void CSystemConfiguration::BroadcastAccessLevel(int accessLevel)
{
    if (ListHasNoFirstModule())
        return;
    for (POSITION pos = CModule::m_wndList.GetHeadPosition(); pos != nullptr;) {
        CWnd* window = CModule::m_wndList.GetNext(pos);
        // Posted, not sent: the handlers run later from the message loop and cannot change the
        // list during this walk.
        if (window != nullptr && ::IsWindow(window->GetSafeHwnd()))
            window->PostMessage(WM_ACCESSLEVELCHANGED, static_cast<WPARAM>(accessLevel), 0);
    }
}

void CSystemConfiguration::UpdateMenuTexts()
{
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;)
        m_modules.GetNext(pos)->UpdateMenuTexts();
}

void CSystemConfiguration::DeleteAllViews(int save)
{
    // A null view stands for all views of the module; with `save` 0 they are deleted unsaved.
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;)
        m_modules.GetNext(pos)->DeleteView(nullptr, save);
}

void CSystemConfiguration::ConfigModuleDataRates()
{
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;)
        m_modules.GetNext(pos)->ConfigModuleDataRate(0);
}

void CSystemConfiguration::SendDestroyPending()
{
    // Only announces the destruction; the views stay until they are deleted separately.
    for (POSITION pos = m_modules.GetHeadPosition(); pos != nullptr;)
        m_modules.GetNext(pos)->SendMessageToViews(WM_DESTROYPENDING, 0);
}
