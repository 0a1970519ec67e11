/*
 * Runs one applet of a control-panel library, either directly or from inside a small modal dialog.
 * The dialog's start sets a timer, its first tick calls RunCPlApplet with the dialog as owner, and
 * the outcome is posted back as OK or Cancel, which becomes the result of DoModal. RunCPlApplet
 * keeps the applet protocol in order: initialise, count, inquire, double-click, stop, exit, and
 * then free the library.
 */
#include "vqlib/vqbas/util/gui/ZRDlgStartControlExtension.h"

#include "platform/core/ControlPanel.h"
#include "platform/core/Library.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CZRDlgStartControlExtension, CZRDlgEmptyResource)
ON_WM_TIMER()
END_MESSAGE_MAP()

CZRDlgStartControlExtension::CZRDlgStartControlExtension(const char* appletFile, int index, CWnd* parent)
    : CZRDlgEmptyResource(parent), m_strAppletFile(appletFile != nullptr ? appletFile : ""), m_nAppletIndex(index)
{
}

BOOL CZRDlgStartControlExtension::OnInitDialog()
{
    CZRDlgEmptyResource::OnInitDialog();
    if (m_pParentWnd != nullptr && m_pParentWnd->GetSafeHwnd() != nullptr) {
        CRect parent;
        m_pParentWnd->GetWindowRect(&parent);
        // The zero width and height are ignored because of SWP_NOSIZE. A parent at left 100 with
        // width 600 puts the dialog at x = 300.
        SetWindowPos(nullptr, parent.left + parent.Width() / 3, parent.top + parent.Height() / 3, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
    }
    SetTimer(kTimerId, kStartDelayMs);
    return TRUE;
}

void CZRDlgStartControlExtension::OnTimer(UINT_PTR id)
{
    if (id == kTimerId) {
        // Stopped before the applet runs: an applet that shows a dialog has a message loop of its
        // own, and another tick there would start it a second time.
        KillTimer(kTimerId);
        const BOOL ran = RunCPlApplet(m_strAppletFile.GetString(), m_nAppletIndex, this);
        // Posted, so the dialog ends through OnOK or OnCancel only after this handler has
        // returned.
        PostMessage(WM_COMMAND, ran ? IDOK : IDCANCEL, 0);
    }
    Default();
}

namespace {

// A record large enough for either inquiry answer.
union ZRAppletInquiry {
    NEWCPLINFOA narrow;
    NEWCPLINFOW wide;
};

// The datum of applet `i`: from the new inquiry when the applet filled its record, else from the
// old one.
LONG_PTR ZRAppletData(APPLET_PROC entry, HWND owner, int i)
{
    ZRAppletInquiry inquiry;
    // The zeroed record makes the size test below meaningful: an applet that ignores the new
    // inquiry leaves dwSize at 0, and the old inquiry is used.
    std::memset(&inquiry, 0, sizeof(inquiry));
    entry(owner, CPL_NEWINQUIRE, static_cast<LPARAM>(i), reinterpret_cast<LPARAM>(&inquiry));
    if (inquiry.narrow.dwSize == sizeof(NEWCPLINFOW) || inquiry.narrow.dwSize == sizeof(NEWCPLINFOA))
        return inquiry.narrow.lData;  // lData lies at the same offset in both records
    CPLINFO info;
    std::memset(&info, 0, sizeof(info));
    entry(owner, CPL_INQUIRE, static_cast<LPARAM>(i), reinterpret_cast<LPARAM>(&info));
    return info.lData;
}

}  // namespace

BOOL RunCPlApplet(const char* file, int index, CDialog* dialog)
{
    HWND owner = nullptr;
    if (dialog != nullptr)
        owner = dialog->GetSafeHwnd();
    else if (CWnd* main = GetAppMainWnd())
        owner = main->GetSafeHwnd();

    if (file == nullptr || *file == '\0')
        return FALSE;
    HMODULE library = ::LoadLibraryA(file);
    if (library == nullptr)
        return FALSE;
    const auto entry = reinterpret_cast<APPLET_PROC>(::GetProcAddress(library, "CPlApplet"));
    // A refused CPL_INIT goes straight to unloading, without CPL_EXIT.
    if (entry == nullptr || entry(owner, CPL_INIT, 0, 0) == 0) {
        ::FreeLibrary(library);
        return FALSE;
    }
    BOOL ran = FALSE;
    const LONG count = entry(owner, CPL_GETCOUNT, 0, 0);
    // The upper limit on count protects the fixed array below. With 3 applets, the indexes 0 to 2
    // pass.
    if (index >= 0 && index < count && count <= kZRMaxApplets) {
        LONG_PTR data[kZRMaxApplets] = {};
        for (int i = 0; i < count; ++i)
            data[i] = ZRAppletData(entry, owner, i);
        entry(owner, CPL_DBLCLK, static_cast<LPARAM>(index), static_cast<LPARAM>(data[index]));
        // Each applet was inquired above, so each gets its CPL_STOP with its own datum, not just
        // the one that ran.
        for (int i = 0; i < count; ++i)
            entry(owner, CPL_STOP, static_cast<LPARAM>(i), static_cast<LPARAM>(data[i]));
        ran = TRUE;
    }
    // Must come before the library is freed, since entry points into its code. It is sent even
    // when the index was refused.
    entry(owner, CPL_EXIT, 0, 0);
    ::FreeLibrary(library);
    return ran;
}

bool RunControlPanelApplet(const char* appletFile, int index)
{
    (void)index;
    if (!CZRPath(appletFile != nullptr ? appletFile : "").IsFile())
        return false;
    // No program of the system runs applets here; the dialog way (RunCPlApplet) does.
    return false;
}

bool StartControlExtension(const char* appletFile, int index, int withDialog, CWnd* parent)
{
    if (withDialog == 0)
        return RunControlPanelApplet(appletFile, index);
    CZRDlgStartControlExtension dialog(appletFile, index, parent);
    return dialog.DoModal() == IDOK;
}
