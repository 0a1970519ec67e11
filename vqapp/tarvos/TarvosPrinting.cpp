// The print commands of the free screens' context menu: the hard copy of the control window and
// the printout of the one selected view by its page.
#include "platform/core/MessageBox.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UserApi.h"
#include "vqapp/tarvos/HardCopy.h"
#include "vqapp/tarvos/PrintProgress.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

namespace {

// Prints either a picture of the whole control window or the one selected view, each after the
// same print dialog. The window's picture is taken before the dialog opens and printed afterwards.
// A view is drawn by its own window, which receives the printer context with WM_PRINTVIEW once per
// page. Both commands delete the printer context themselves and repaint the window once the dialog
// is closed.
constexpr char kPrintBoxCaption[] = "Korvel Cockpit";
// Page range and selection are disabled because neither command reads them from the dialog.
constexpr DWORD kPrintDialogFlags = PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
constexpr UINT kPrintRedraw = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN;

}  // namespace

int CTarvosCtrl::SelectedViewCount() const
{
    return m_views.Count();
}

CModuleView* CTarvosCtrl::GetSingleSelectedView(CModule** owner) const
{
    return m_views.Single(m_systemConfiguration, owner);
}

void CTarvosCtrl::OnPrintContent()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // RDW_UPDATENOW paints before the call returns, so the capture below does not meet areas still
    // waiting for their paint.
    RedrawWindow(nullptr, nullptr, kPrintRedraw);
    CHardCopy copy;
    if (!copy.Capture(*this))
        TARVOS_CTRL_LOG("CTarvosCtrl::OnPrintContent", kTarvosWarning, "no picture of the control window");
    CPrintDialog dialog(FALSE, kPrintDialogFlags, this);
    if (dialog.DoModal() == IDOK) {
        if (HDC printer = dialog.GetPrinterDC()) {
            CPrintProgress progress;
            // The progress window is optional: if it cannot be created, the job still runs and
            // Print gets a null pointer instead.
            if (progress.Create(this)) {
                progress.CenterWindow();
                progress.SetRange(0, 7);
            }
            if (!copy.Print(printer, progress.GetSafeHwnd() != nullptr ? &progress : nullptr))
                TARVOS_CTRL_LOG("CTarvosCtrl::OnPrintContent", kTarvosError, "the printer did not start the job");
            ::DeleteDC(printer);
        }
    }
    RedrawWindow(nullptr, nullptr, kPrintRedraw);
}

void CTarvosCtrl::OnPrintSelected()
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnPrintSelected";
    const int selected = SelectedViewCount();
    // Kept across the dialog for comparison: a new lookup must give this same pointer before the
    // view is used again.
    CModuleView* const view = GetSingleSelectedView(nullptr);
    // The count only picks the text: two selected views give "SELECT_ONLY_ONE", while no view, or
    // one without a window, gives "NOTHING_SELECTED".
    if (selected > 1 || view == nullptr || view->m_pWnd == nullptr) {
        ::MessageBox(GetSafeHwnd(), GetText(selected > 1 ? "SELECT_ONLY_ONE" : "NOTHING_SELECTED"), kPrintBoxCaption,
                     MB_OK | MB_ICONWARNING);
        return;
    }
    CPrintDialog dialog(FALSE, kPrintDialogFlags, this);
    if (dialog.DoModal() == IDOK) {
        HDC printer = dialog.GetPrinterDC();
        RedrawWindow(nullptr, nullptr, kPrintRedraw);
        DOCINFO info{};
        info.cbSize = sizeof info;
        info.lpszDocName = kPrintBoxCaption;
        // The dialog ran the message loop: the view may have gone with its module meanwhile.
        const bool viewKept = GetSingleSelectedView(nullptr) == view && view->m_pWnd != nullptr;
        if (viewKept && printer != nullptr && ::StartDoc(printer, &info) > 0) {
            ::StartPage(printer);
            LPARAM page = 1;
            // SendMessage returns only when the view has handled the page, so EndPage cannot come
            // too early. The answer -1 asks for another page. For three pages the view answers -1,
            // -1 and then another non-zero value, having received page numbers 1, 2 and 3.
            LRESULT answer = view->m_pWnd->SendMessage(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer), page);
            while (answer == -1) {
                ::EndPage(printer);
                ::StartPage(printer);
                answer = view->m_pWnd->SendMessage(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer), ++page);
            }
            // DefWindowProc also answers 0 to a message it does not know, so a page without a
            // handler for WM_PRINTVIEW ends up here.
            if (answer == 0) {
                ::AbortDoc(printer);
                TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "the page of %s cannot print",
                                view->m_strDLLName.GetString());
                ::MessageBox(GetSafeHwnd(), GetText("PRINTING_NOT_SUPPORTED"), kPrintBoxCaption, MB_OK | MB_ICONERROR);
            }
            ::EndPage(printer);
            ::EndDoc(printer);
        } else {
            TARVOS_CTRL_LOG(kFunction, kTarvosError, "the printer did not start the job");
        }
        if (printer != nullptr)
            ::DeleteDC(printer);
    }
    RedrawWindow(nullptr, nullptr, kPrintRedraw);
}
