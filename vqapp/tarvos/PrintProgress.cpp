/*
 * Builds the dialog from a template made in memory, ties the bar to its member during
 * initialisation, and paints each step at once, so progress shows even while the caller handles no
 * messages.
 */
#include "vqapp/tarvos/PrintProgress.h"

#include "vqdll/lexicon/Lexicon.h"

CPrintProgress::~CPrintProgress()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

platform::DialogTemplate CPrintProgress::MakeTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate dialog;
    dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    dialog.cx = 313;
    dialog.cy = 26;
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    dialog.items = {
        DialogItem::Control("", kProgressBar, PROGRESS_CLASS, WS_BORDER, 7, 7, 299, 12),
    };
    return dialog;
}

BOOL CPrintProgress::Create(CWnd* parent)
{
    return CreateIndirect(MakeTemplate(), parent);
}

void CPrintProgress::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kProgressBar, m_progress);
}

BOOL CPrintProgress::OnInitDialog()
{
    // The base call comes first: its data exchange attaches m_progress, which the calls below
    // need.
    CDialog::OnInitDialog();
    SetWindowText(GetText("PRINTING_IN_PGRS"));
    m_progress.SetStep(1);
    m_progress.SetPos(0);
    return TRUE;
}

void CPrintProgress::Step()
{
    // Without a window a step does nothing, so printing can go on.
    if (GetSafeHwnd() == nullptr)
        return;
    m_progress.StepIt();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
