/*
 * Runs a modal wizard: one dialog built around a list of page dialogs, with one page shown at a
 * time. DoModal measures the page templates to lay out the sheet, and OnInitDialog then shows the
 * start page. From there the buttons, ShowPage and RemovePage share m_nActive, the index of the
 * page shown. Next and Back ask that page first, work out a target index and leave the change to
 * ShowPage, which makes page windows on demand. Button states arrive as posted messages, so
 * PressButton and OnOK handle the waiting ones before they look at a button.
 */
#include "platform/ui/PropertySheet.h"

#include <algorithm>

namespace {

// The button row below the pages, dialog units: buttons 50 x 14, 7 from the edges, Back and
// Next side by side, 7 between Next and Cancel, 4 between the pages and the row.
constexpr int kSheetButtonWidth = 50;
constexpr int kSheetButtonHeight = 14;
constexpr int kSheetMargin = 7;
constexpr int kSheetRowGap = 4;

// The styles of a page's template that belong to a window of its own.
constexpr DWORD kSheetTopLevelStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE;

}  // namespace

// --- CPropertyPage -------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId) {}

CPropertyPage::~CPropertyPage()
{
    // The handle is checked as well, since the window may already have gone with its parent.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

bool CPropertyPage::GetPageTemplate(platform::DialogTemplate& pageTemplate) const
{
    return platform::FindDialogTemplate(GetTemplateId(), pageTemplate);
}

BOOL CPropertyPage::CreatePage(CPropertySheet* sheet)
{
    // A page visited before keeps its window, and with it whatever its controls hold.
    if (m_hWnd != nullptr)
        return TRUE;
    platform::DialogTemplate page;
    if (!GetPageTemplate(page))
        return FALSE;
    m_caption = page.caption;
    // Dropping WS_VISIBLE keeps the new page off the screen until ShowPage has its agreement from
    // OnSetActive.
    page.style = (page.style & ~kSheetTopLevelStyles) | WS_CHILD | DS_CONTROL;
    return CreateIndirect(page, sheet);
}

BOOL CPropertyPage::Create(UINT templateId, CWnd* parent)
{
    // Unlike CreatePage, an existing window counts as a failure here.
    if (m_hWnd != nullptr)
        return FALSE;
    platform::DialogTemplate page;
    // Only identifier 0 goes through the virtual GetPageTemplate; any other bypasses a derived
    // page's override.
    const bool found = templateId != 0 ? platform::FindDialogTemplate(templateId, page) : GetPageTemplate(page);
    if (!found)
        return FALSE;
    m_caption = page.caption;
    page.style = (page.style & ~kSheetTopLevelStyles) | WS_CHILD | DS_CONTROL;
    m_pParentWnd = parent;
    return CreateIndirect(page, parent);
}

// --- CPropertySheet ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
ON_BN_CLICKED(ID_WIZBACK, OnBackButton)
ON_BN_CLICKED(ID_WIZNEXT, OnNextButton)
ON_BN_CLICKED(ID_WIZFINISH, OnFinishButton)
ON_MESSAGE(PSM_SETWIZBUTTONS, OnSetWizButtons)
ON_MESSAGE(PSM_PRESSBUTTON, OnPressButton)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption != nullptr ? caption : ""), m_nStartPage(static_cast<int>(selectPage))
{
    m_pParentWnd = parent;
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // A page may stand in the list only once, because GetPageIndex finds just the first match. The
    // list holds plain pointers and deletes nothing.
    if (page == nullptr || GetPageIndex(page) >= 0)
        return;
    page->m_pSheet = this;
    m_pages.push_back(page);
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    // A page that is not in the sheet gives -1, for which GetPage returns null, so the call does
    // nothing.
    RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (page == nullptr)
        return;
    const bool shown = index == m_nActive;
    if (page->GetSafeHwnd() != nullptr)
        page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    // The index follows the page shown: with page 2 shown, taking out page 0 makes it 1, still the
    // same page.
    if (index < m_nActive) {
        --m_nActive;
    } else if (shown) {
        // Cleared before ShowPage, so that the page just taken out is not treated as the previous
        // one. If page 2 of three was shown, the index is cut from 2 to 1, the new last page.
        m_nActive = -1;
        if (m_hWnd != nullptr && !m_pages.empty())
            ShowPage(std::min(index, GetPageCount() - 1), 1);
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    if (m_hWnd == nullptr) {
        // Without a window the index is only remembered; OnInitDialog uses it.
        m_nStartPage = index;
        return TRUE;
    }
    // The direction decides which way refusing pages are passed over. This path does not call
    // OnKillActive on the page being left, as Next and Back do.
    return ShowPage(index, index >= m_nActive ? 1 : -1);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    // Flags set while there is no window are dropped, not kept for later.
    if (m_hWnd != nullptr)
        ::PostMessage(m_hWnd, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

BOOL CPropertySheet::PressButton(int button)
{
    if (m_hWnd == nullptr)
        return FALSE;
    ApplyPendingButtons();
    int id = 0;
    switch (button) {
    case PSBTN_BACK:
        id = ID_WIZBACK;
        break;
    case PSBTN_NEXT:
        id = ID_WIZNEXT;
        break;
    case PSBTN_FINISH:
        id = ID_WIZFINISH;
        break;
    case PSBTN_CANCEL:
        id = IDCANCEL;
        break;
    default:
        return FALSE;
    }
    if (!ButtonWorks(id))
        return FALSE;
    // Sent, not posted, so the handler has run by the time this returns. TRUE means the button was
    // working, not that the page agreed to move.
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, id)));
    return TRUE;
}

bool CPropertySheet::MakeSheetTemplate(platform::DialogTemplate& sheet) const
{
    using platform::DialogItem;
    int width = 0;
    int height = 0;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        platform::DialogTemplate page;
        // One page without a template fails the whole sheet, and DoModal then returns -1.
        if (!m_pages[i]->GetPageTemplate(page))
            return false;
        if (i == 0) {
            // The pages' dialog units are the sheet's: it takes the first page's font.
            sheet.fontName = page.fontName;
            sheet.fontPoints = page.fontPoints;
            sheet.caption = m_strCaption.empty() ? page.caption : m_strCaption;
        }
        width = std::max(width, page.cx);
        height = std::max(height, page.cy);
    }
    // The sheet fits the widest and the tallest page. Pages of 200 x 100 and 180 x 120 give a
    // width of 200 and a height of 120 + 4 + 14 + 7 = 145, with the buttons at y 124 and Cancel,
    // Next and Back at x 143, 86 and 36.
    sheet.cx = width;
    sheet.cy = height + kSheetRowGap + kSheetButtonHeight + kSheetMargin;
    sheet.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    const int y = height + kSheetRowGap;
    const int cancel = width - kSheetMargin - kSheetButtonWidth;
    const int next = cancel - kSheetMargin - kSheetButtonWidth;
    const int back = next - kSheetButtonWidth;
    // Finish sits exactly on Next and starts hidden; OnSetWizButtons shows one of the two at a
    // time.
    sheet.items = {
        DialogItem::PushButton("< Back", ID_WIZBACK, back, y, kSheetButtonWidth, kSheetButtonHeight, WS_TABSTOP),
        DialogItem::DefPushButton("Next >", ID_WIZNEXT, next, y, kSheetButtonWidth, kSheetButtonHeight, WS_TABSTOP),
        DialogItem::PushButton("Finish", ID_WIZFINISH, next, y, kSheetButtonWidth, kSheetButtonHeight, WS_TABSTOP)
            .Hidden(),
        DialogItem::PushButton("Cancel", IDCANCEL, cancel, y, kSheetButtonWidth, kSheetButtonHeight, WS_TABSTOP),
    };
    return true;
}

INT_PTR CPropertySheet::DoModal()
{
    platform::DialogTemplate sheet;
    if ((m_psh.dwFlags & PSH_WIZARD) == 0 || m_pages.empty() || !MakeSheetTemplate(sheet))
        return -1;
    InitModalIndirect(sheet, m_pParentWnd);
    m_nActive = -1;
    const INT_PTR result = CDialog::DoModal();
    m_nActive = -1;  // the page windows went with the sheet's
    return result;
}

BOOL CPropertySheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    // DoModal has refused an empty sheet, so the upper bound is at least 0, as std::clamp needs. A
    // start page of 7 among three pages becomes 2.
    ShowPage(std::clamp(m_nStartPage, 0, GetPageCount() - 1), 1);
    return TRUE;
}

bool CPropertySheet::ShowPage(int index, int direction)
{
    const int previous = m_nActive;
    CPropertyPage* shown = GetActivePage();
    // A page whose window cannot be made is passed over like one that refuses. Going forward from
    // page 1, a refusal by page 2 leads to page 3; running off either end returns false and leaves
    // the old page in place.
    for (int i = index; i >= 0 && i < GetPageCount(); i += direction) {
        CPropertyPage* page = m_pages[static_cast<size_t>(i)];
        if (!page->CreatePage(this))
            continue;
        // Set before the question, so that OnSetActive already finds its own page as the active
        // one; a refusal puts the old index back.
        m_nActive = i;
        if (!page->OnSetActive()) {
            m_nActive = previous;
            continue;
        }
        // The old page is hidden only once a new one has agreed, so a failed walk never leaves the
        // sheet blank. The handle is tested because the page may have lost its window meanwhile.
        if (shown != nullptr && shown != page && shown->GetSafeHwnd() != nullptr)
            shown->ShowWindow(SW_HIDE);
        page->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        page->ShowWindow(SW_SHOW);
        if (m_strCaption.empty())
            SetWindowText(page->m_caption.c_str());
        return true;
    }
    return false;
}

void CPropertySheet::ApplyPendingButtons()
{
    MSG msg;
    // The filter takes this one message and leaves the rest of the queue untouched. Several
    // waiting changes are applied in the order posted, so the last one stands.
    while (::PeekMessage(&msg, m_hWnd, PSM_SETWIZBUTTONS, PSM_SETWIZBUTTONS, PM_REMOVE | PM_NOYIELD))
        ::DispatchMessage(&msg);
}

bool CPropertySheet::ButtonWorks(int id) const
{
    const HWND button = ::GetDlgItem(m_hWnd, id);
    // The style, not IsWindowVisible: a sheet answered by a test is never on screen.
    return button != nullptr && (::GetWindowLong(button, GWL_STYLE) & WS_VISIBLE) != 0 && ::IsWindowEnabled(button);
}

int CPropertySheet::FindPageByTemplate(LRESULT templateId) const
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (static_cast<LRESULT>(m_pages[i]->GetTemplateId()) == templateId)
            return static_cast<int>(i);
    }
    // The callers' range check treats -1 as no move, so an unknown identifier keeps the current
    // page.
    return -1;
}

void CPropertySheet::OnBackButton()
{
    CPropertyPage* page = GetActivePage();
    if (page == nullptr || !ButtonWorks(ID_WIZBACK))
        return;
    const LRESULT answer = page->OnWizardBack();
    if (answer == -1)
        return;
    // On the first page an answer of 0 gives -1, and the wizard stays. The target is checked
    // before OnKillActive, so a page is not asked to save for a move that leads nowhere.
    const int target = answer == 0 ? m_nActive - 1 : FindPageByTemplate(answer);
    if (target < 0 || target >= GetPageCount() || !page->OnKillActive())
        return;
    ShowPage(target, -1);
}

void CPropertySheet::OnNextButton()
{
    CPropertyPage* page = GetActivePage();
    if (page == nullptr || !ButtonWorks(ID_WIZNEXT))
        return;
    const LRESULT answer = page->OnWizardNext();  // may change the pages after it
    if (answer == -1)
        return;
    // m_nActive is read after OnWizardNext, so pages added or removed there count; RemovePage has
    // already corrected the index.
    const int target = answer == 0 ? m_nActive + 1 : FindPageByTemplate(answer);
    if (target < 0 || target >= GetPageCount() || !page->OnKillActive())
        return;
    ShowPage(target, 1);
}

void CPropertySheet::OnFinishButton()
{
    CPropertyPage* page = GetActivePage();
    // Finish does not pass through OnKillActive, so a page that must save its data has to do so in
    // OnWizardFinish.
    if (page == nullptr || !ButtonWorks(ID_WIZFINISH) || !page->OnWizardFinish())
        return;
    EndDialog(ID_WIZFINISH);
}

void CPropertySheet::OnOK()
{
    // Each step moves on or stops, so the walk is bounded by the page count.
    for (int step = 0; step <= GetPageCount(); ++step) {
        // The page shown by the last step may have posted new button states; without this the step
        // would go by the old ones.
        ApplyPendingButtons();
        if (ButtonWorks(ID_WIZFINISH)) {
            OnFinishButton();
            return;
        }
        // An unchanged index means the page refused or there was nowhere to go, so the walk ends
        // with the sheet still open.
        const int before = m_nActive;
        if (!ButtonWorks(ID_WIZNEXT))
            return;
        OnNextButton();
        if (m_nActive == before)
            return;
    }
}

void CPropertySheet::OnCancel()
{
    CPropertyPage* page = GetActivePage();
    // With no page shown there is nobody to object, and the sheet closes.
    if (page != nullptr && !page->OnQueryCancel())
        return;
    EndDialog(IDCANCEL);
}

LRESULT CPropertySheet::OnSetWizButtons(WPARAM, LPARAM lParam)
{
    const DWORD flags = static_cast<DWORD>(lParam);
    // Either flag puts Finish in Next's place. Flags 1 + 4 enable Back and Finish; 1 + 8 show
    // Finish greyed.
    const bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    if (CWnd* back = GetDlgItem(ID_WIZBACK))
        back->EnableWindow((flags & PSWIZB_BACK) != 0);
    if (CWnd* next = GetDlgItem(ID_WIZNEXT)) {
        next->EnableWindow((flags & PSWIZB_NEXT) != 0);
        next->ShowWindow(finish ? SW_HIDE : SW_SHOW);
    }
    if (CWnd* done = GetDlgItem(ID_WIZFINISH)) {
        done->EnableWindow((flags & PSWIZB_FINISH) != 0);
        done->ShowWindow(finish ? SW_SHOW : SW_HIDE);
    }
    // The default button follows the swap, or Enter would still aim at the hidden Next.
    SetDefID(finish ? ID_WIZFINISH : ID_WIZNEXT);
    return 0;
}

LRESULT CPropertySheet::OnPressButton(WPARAM wParam, LPARAM)
{
    return PressButton(static_cast<int>(wParam));
}
