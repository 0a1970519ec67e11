// The print and export commands of the free screens' context menu: the hard copy of the control
// window, the printout of the one selected view by its page, and the data of the one selected
// view of an acoustic-emission, Harrier or check-up page into a file the operator chooses; the
// page writes the file.
#include "vqapp/tarvos/ViewOutput.h"

#include "platform/core/File.h"
#include "platform/core/FileSystem.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UserApi.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/ExportDlg.h"
#include "vqapp/tarvos/HardCopy.h"
#include "vqapp/tarvos/PrintProgress.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

#include <climits>
#include <vector>

namespace {

constexpr char kPrintBoxCaption[] = "Korvel Cockpit";
// Neither a page range nor a selection can be chosen: both print commands run from the first page
// to the end, and nothing here asks the dialog for a range.
constexpr DWORD kPrintDialogFlags = PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;

}  // namespace

int CViewOutput::SelectedViewCount() const
{
    return m_model.Views().Count();
}

CModuleView* CViewOutput::GetSingleSelectedView(CModule** owner) const
{
    // The answer may be null although one view is selected, because a view that no module holds
    // any more does not count.
    return m_model.Views().Single(m_model.Modules(), owner);
}

void CViewOutput::PrintContent()
{
    CWnd& window = m_host.ControlWindow();
    if (window.GetSafeHwnd() == nullptr)
        return;
    m_host.RepaintControlNow();
    CHardCopy copy;
    // The picture is taken before the print dialog opens, so the dialog cannot appear in it.
    if (!copy.Capture(window))
        TARVOS_CTRL_LOG("CTarvosCtrl::OnPrintContent", kTarvosWarning, "no picture of the control window");
    CPrintDialog dialog(FALSE, kPrintDialogFlags, &window);
    if (dialog.DoModal() == IDOK) {
        // The device context belongs to the caller once the dialog has closed, hence the DeleteDC
        // below. It is null when the dialog has none to give, and then nothing prints.
        if (HDC printer = dialog.GetPrinterDC()) {
            CPrintProgress progress;
            if (progress.Create(&window)) {
                progress.CenterWindow();
                progress.SetRange(0, 7);
            }
            // The progress window is optional: when Create failed its handle is null, and the job
            // runs with no progress shown.
            if (!copy.Print(printer, progress.GetSafeHwnd() != nullptr ? &progress : nullptr))
                TARVOS_CTRL_LOG("CTarvosCtrl::OnPrintContent", kTarvosError, "the printer did not start the job");
            ::DeleteDC(printer);
        }
    }
    m_host.RepaintControlNow();
}

void CViewOutput::PrintSelected()
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnPrintSelected";
    const int selected = SelectedViewCount();
    CModuleView* const view = GetSingleSelectedView(nullptr);
    // The count is tested beside the pointer because a null view alone cannot tell too many views
    // from none. A single selected view that its module has dropped, or one without a window, is
    // reported as nothing selected.
    if (selected > 1 || view == nullptr || view->m_pWnd == nullptr) {
        m_host.MessageToOperator(m_model.Text(selected > 1 ? "SELECT_ONLY_ONE" : "NOTHING_SELECTED"), kPrintBoxCaption,
                                 MB_OK | MB_ICONWARNING);
        return;
    }
    CPrintDialog dialog(FALSE, kPrintDialogFlags, &m_host.ControlWindow());
    if (dialog.DoModal() == IDOK) {
        HDC printer = dialog.GetPrinterDC();
        m_host.RepaintControlNow();
        DOCINFO info{};
        info.cbSize = sizeof info;
        info.lpszDocName = kPrintBoxCaption;
        // The dialog ran the message loop: the view may have gone with its module meanwhile.
        const bool viewKept = GetSingleSelectedView(nullptr) == view && view->m_pWnd != nullptr;
        // The order of the tests matters: StartDoc runs only for a view that is still there and a
        // printer that exists, so no empty job is opened for a view that went.
        if (viewKept && printer != nullptr && ::StartDoc(printer, &info) > 0) {
            ::StartPage(printer);
            LPARAM page = 1;
            // The page draws itself into the printer's context and its answer steers the job: -1
            // asks for a further sheet, 0 means it cannot print, anything else ends the job after
            // this sheet. Answers of -1, -1 and 1 give page numbers 1, 2 and 3, so three sheets.
            LRESULT answer = view->m_pWnd->SendMessage(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer), page);
            while (answer == -1) {
                ::EndPage(printer);
                ::StartPage(printer);
                // The number is raised before the message goes out, so the page is asked for the
                // sheet just started.
                answer = view->m_pWnd->SendMessage(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer), ++page);
            }
            if (answer == 0) {
                ::AbortDoc(printer);
                TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "the page of %s cannot print",
                                view->m_strDLLName.GetString());
                m_host.MessageToOperator(m_model.Text("PRINTING_NOT_SUPPORTED"), kPrintBoxCaption,
                                         MB_OK | MB_ICONERROR);
            }
            ::EndPage(printer);
            ::EndDoc(printer);
        } else {
            TARVOS_CTRL_LOG(kFunction, kTarvosError, "the printer did not start the job");
        }
        // Released out here because the context exists even when the view went or StartDoc failed.
        if (printer != nullptr)
            ::DeleteDC(printer);
    }
    m_host.RepaintControlNow();
}

namespace {

// Export tests only for the Harrier and check-up names and takes whatever else passed CanExport
// for the emission page. A further page name in CanExport therefore needs its own branch in
// Export.
constexpr char kExportEmissionPage[] = "emitbasic1.dll";
constexpr char kExportHarrierPage[] = "harrier001.dll";
constexpr char kExportCheckupPage[] = "checkup.dll";

// The channel names of a Harrier view's configuration word: four fields of three bits, each one
// that is not 0 naming the next channel.
std::vector<CString> HarrierChannelNames(int configuration, const CCaptionSource& captions)
{
    std::vector<CString> names;
    for (int field = 0; field < 4; ++field) {
        // Fields are read from the lowest bits up, and a 0 field leaves no gap in the result.
        // Configuration 193 is 1 + 3 * 64, so the fields are 1, 0, 3, 0 and the names are the
        // "AE_CHANNEL" text and "U", at places 0 and 1.
        switch ((configuration >> (3 * field)) & 7) {
        case 0:
            break;
        case 1:
            names.push_back(captions.Text("AE_CHANNEL"));
            break;
        case 2:
            names.push_back(captions.Text("CRASH_CHANNEL"));
            break;
        case 3:
            names.emplace_back("U");
            break;
        case 4:
            names.emplace_back("P1");
            break;
        case 5:
            names.emplace_back("P2");
            break;
        case 6:
            names.emplace_back("P3");
            break;
        // Only 7 arrives here, since the mask leaves 0 to 7.
        default:
            names.emplace_back("P4");
            break;
        }
    }
    return names;
}

// Restores the process's current directory when the export ends (the file dialog may change it).
class CExportDirectoryKeeper {
public:
    CExportDirectoryKeeper()
    {
        char buffer[PATH_MAX] = {};
        const DWORD length = ::GetCurrentDirectory(sizeof buffer, buffer);
        // GetCurrentDirectory answers 0 on failure and the size it needs when the buffer is too
        // small. In both cases the member stays empty and the destructor leaves the directory
        // alone.
        if (length > 0 && length < sizeof buffer)
            m_directory = buffer;
    }
    ~CExportDirectoryKeeper()
    {
        if (!m_directory.IsEmpty())
            ::SetCurrentDirectory(m_directory);
    }
    CExportDirectoryKeeper(const CExportDirectoryKeeper&) = delete;
    CExportDirectoryKeeper& operator=(const CExportDirectoryKeeper&) = delete;

private:
    CString m_directory;
};

}  // namespace

bool CViewOutput::CanExport(const CControlModel& model)
{
    const CModuleView* view = model.Views().Single(model.Modules(), nullptr);
    if (view == nullptr)
        return false;
    const CString& page = view->m_strDLLName;
    return page.CompareNoCase(kExportEmissionPage) == 0 || page.CompareNoCase(kExportHarrierPage) == 0 ||
           page.CompareNoCase(kExportCheckupPage) == 0;
}

void CViewOutput::Export()
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnExport";
    CModule* module = nullptr;
    CModuleView* const view = GetSingleSelectedView(&module);
    if (!CanExport(m_model) || view == nullptr || module == nullptr || view->m_pWnd == nullptr)
        return;
    const bool harrier = view->m_strDLLName.CompareNoCase(kExportHarrierPage) == 0;
    const bool checkup = view->m_strDLLName.CompareNoCase(kExportCheckupPage) == 0;

    // Stays 0 for a check-up page, which is exported without the channel dialog.
    WPARAM word = 0;
    const char* fileName = "checkup.txt";
    const char* filter = "(*.*)|*.*||";
    if (!checkup) {
        CExportDlg dialog(&m_host.ControlWindow());
        double rates[4] = {};
        if (harrier) {
            const std::vector<CString> names = HarrierChannelNames(view->m_nParameter[0], m_model.Captions());
            const size_t count = names.size();
            // Channels are offered by count, matching the closed-up names: two names enable the
            // first two places, whichever fields they came from.
            dialog.SetChannels(count >= 1, count >= 2, count >= 3, count >= 4);
            dialog.SetChannelNames(
                count >= 1 ? names[0].GetString() : nullptr, count >= 2 ? names[1].GetString() : nullptr,
                count >= 3 ? names[2].GetString() : nullptr, count >= 4 ? names[3].GetString() : nullptr);
            module->GetCurrentDataRate(&rates[0], &rates[1], &rates[2], &rates[3], view);
            fileName = "VQ4700.csv";
        } else {
            const int configuration = view->m_nParameter[0];
            // Here each channel keeps its fixed place, unlike the Harrier branch. A configuration
            // of 0x500 has bits 0x100 and 0x400 set, so the first and third channels are offered
            // and the second is not; the fourth is never offered.
            dialog.SetChannels(configuration & 0x100, configuration & 0x200, configuration & 0x400, 0);
            const CString ae = m_model.Text("AE_CHANNEL");
            const CString crash = m_model.Text("CRASH_CHANNEL");
            const CString voltage = m_model.Text("VOLTAGE_CHANNEL");
            dialog.SetChannelNames(ae, crash, voltage, nullptr);
            module->GetCurrentDataRate(&rates[0], &rates[1], &rates[2], &rates[3], nullptr);
            fileName = "Osprey.csv";
        }
        dialog.SetDataRates(rates[0], rates[1], rates[2], rates[3]);
        if (dialog.DoModal() != IDOK)
            return;
        word = dialog.ExportWord(harrier);
        filter = "(*.csv)|*.csv||";
    }

    // Declared ahead of the file dialog and the file, so it is destroyed after them and restores
    // the directory on each way out from here, a cancelled dialog included.
    const CExportDirectoryKeeper directory;
    // The overwrite prompt matters because modeCreate below empties an existing file as soon as it
    // is opened.
    CFileDialog choose(FALSE, nullptr, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter,
                       &m_host.ControlWindow());
    if (choose.DoModal() != IDOK)
        return;
    CFile file;
    if (!file.Open(choose.GetPathName(), CFile::modeCreate | CFile::modeWrite)) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "cannot create %s", choose.GetPathName().GetString());
        return;  // ends silently for the operator
    }
    // The dialogs ran the message loop: the view may have gone with its module meanwhile.
    if (GetSingleSelectedView(nullptr) == view && view->m_pWnd != nullptr)
        view->m_pWnd->SendMessage(WM_EXPORTDATA, word, reinterpret_cast<LPARAM>(&file));
    // Closing explicitly lets a late write error, such as a full disk, reach the log; left to the
    // destructor it would go unreported.
    try {
        file.Flush();
        file.Close();
    } catch (CFileException* error) {
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "writing %s failed (cause %d)", choose.GetPathName().GetString(),
                        static_cast<int>(error->m_cause));
        // MFC exceptions are caught by pointer and must be released with Delete.
        error->Delete();
    }
}
