/*
 * Runs a dialog from a template built in memory, modal or modeless, and lets OK and Cancel either
 * end it or become a message to another window. Both ways of starting take their template from
 * MakeTemplate, and CreateModeless stores the notify window that OnOK and OnCancel test. Apart
 * from the dialog, a nesting counter shared by the whole program decides when the wait cursor
 * appears and when the earlier cursor returns.
 */
#include "vqlib/vqbas/util/gui/ZRDlgEmptyResource.h"

#include "platform/ui/UserApi.h"
#include "platform/ui/WinApp.h"

BEGIN_MESSAGE_MAP(CZRDlgEmptyResource, CDialog)
END_MESSAGE_MAP()

CZRDlgEmptyResource::CZRDlgEmptyResource(CWnd* parent)
{
    m_pParentWnd = parent;
}

CZRDlgEmptyResource::~CZRDlgEmptyResource() = default;

platform::DialogTemplate CZRDlgEmptyResource::MakeTemplate(bool modeless)
{
    platform::DialogTemplate dialogTemplate;
    dialogTemplate.caption.clear();
    dialogTemplate.style = modeless ? kZRDlgEmptyModelessStyle : kZRDlgEmptyModalStyle;
    dialogTemplate.exStyle = modeless ? kZRDlgEmptyModelessExStyle : kZRDlgEmptyModalExStyle;
    dialogTemplate.x = 0;
    dialogTemplate.y = 0;
    dialogTemplate.cx = 1;
    dialogTemplate.cy = 1;
    // Set-font with point size 0 and no face name: the system font.
    dialogTemplate.fontName.clear();
    dialogTemplate.fontPoints = 0;
    return dialogTemplate;
}

INT_PTR CZRDlgEmptyResource::DoModal()
{
    // The template has to be in place before the base DoModal runs; a template that is refused
    // gives -1, which is neither IDOK nor IDCANCEL.
    if (!InitModalIndirect(MakeTemplate(false), m_pParentWnd))
        return -1;
    return CDialog::DoModal();
}

INT_PTR CZRDlgEmptyResource::CreateModeless(CWnd* parent, CWnd* notifyWnd, UINT notifyMessage)
{
    m_pParentWnd = parent;
    const BOOL created = CreateIndirect(MakeTemplate(true), parent);
    if (created)
        ShowWindow(SW_SHOW);
    // Until this is set, OK and Cancel take the branch that ends the dialog. It is stored even
    // when the creation failed.
    m_pNotifyWnd = notifyWnd;
    m_nNotifyMessage = notifyMessage;
    return created;
}

void CZRDlgEmptyResource::CloseModeless()
{
    if (GetSafeHwnd() != nullptr && ::IsWindow(GetSafeHwnd())) {
        EndDialog(IDCANCEL);
        DestroyWindow();
    }
}

void CZRDlgEmptyResource::OnOK()
{
    if (m_pNotifyWnd != nullptr) {
        m_pNotifyWnd->SendMessage(m_nNotifyMessage, IDOK, 0);
        return;
    }
    CDialog::OnOK();
}

void CZRDlgEmptyResource::OnCancel()
{
    if (m_pNotifyWnd != nullptr) {
        m_pNotifyWnd->SendMessage(m_nNotifyMessage, IDCANCEL, 0);
        return;
    }
    CDialog::OnCancel();
}

namespace {

// The wait cursor of the program: how many begins are open and the cursor shown before the first.
struct ZRWaitCursorState {
    int depth = 0;
    HCURSOR previous = nullptr;
};

ZRWaitCursorState& ZRWaitCursor()
{
    static ZRWaitCursorState state;  // UI thread only
    return state;
}

}  // namespace

int BeginAppWaitCursor(int value)
{
    ZRWaitCursorState& state = ZRWaitCursor();
    // Two nested begins take depth from 0 to 2 but set the cursor once; the first end leaves 1 and
    // changes nothing, the second restores the cursor.
    if (state.depth++ == 0)
        state.previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    return value;
}

void EndAppWaitCursor()
{
    ZRWaitCursorState& state = ZRWaitCursor();
    // A surplus end is ignored, so depth cannot go negative and spoil the test for the next first
    // begin.
    if (state.depth == 0)
        return;
    if (--state.depth == 0)
        ::SetCursor(state.previous != nullptr ? state.previous : ::LoadCursor(nullptr, IDC_ARROW));
}

CWnd* GetAppMainWnd()
{
    return AfxGetMainWnd();
}

CWinApp* GetApp()
{
    return AfxGetApp();
}
