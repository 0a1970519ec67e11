// CXMLTransferDlg: set-up, the dialog, taking the modules one after the other, giving up a module
// that makes no progress, and the delivery of the set telegrams to the export and import parts.
#include "vqapp/tarvos/modules/xmltransfer/XMLTransferDlg.h"

#include "vqapp/tarvos/modules/base/DeviceModule.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <algorithm>
#include <cstring>

namespace {

using Devlink::CDeliveredTelegram;

constexpr int kSetMask = 0x80;  // Notify: set telegrams

// The texts start empty and are filled in OnInitDialog, which finds the controls by these ids.
// Each item is 325 wide with a margin of 7 on both sides, which makes the width of 339.
platform::DialogTemplate MakeTransferTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate dialog;
    dialog.caption = "Korvel Cockpit";
    dialog.cx = 339;
    dialog.cy = 72;
    dialog.fontName = "MS Sans Serif";
    dialog.items.push_back(DialogItem::LText("", CXMLTransferDlg::kOverallTextId, 7, 9, 325, 8));
    dialog.items.push_back(
        DialogItem::Control("", CXMLTransferDlg::kOverallBarId, PROGRESS_CLASS, WS_BORDER, 7, 20, 325, 11));
    dialog.items.push_back(DialogItem::LText("", CXMLTransferDlg::kModuleTextId, 7, 40, 325, 8));
    dialog.items.push_back(
        DialogItem::Control("", CXMLTransferDlg::kModuleBarId, PROGRESS_CLASS, WS_BORDER, 7, 51, 325, 11));
    return dialog;
}

}  // namespace

// Two messages drive the transfer: WM_TIMER brings the ticks that start work or give a module up,
// and WM_MODULESET brings the telegrams of the registered address.
BEGIN_MESSAGE_MAP(CXMLTransferDlg, CDialog)
ON_WM_TIMER()
ON_MESSAGE(WM_MODULESET, OnModuleSet)
END_MESSAGE_MAP()

CXMLTransferDlg::CXMLTransferDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

CXMLTransferDlg::~CXMLTransferDlg()
{
    // The registration is tied to the window handle, so it is withdrawn here if the transfer ended
    // before NextModule could do so.
    if (m_nRegistered >= 0 && m_hWnd != nullptr)
        ::Notify(m_hWnd, 0, m_nRegistered);
}

void CXMLTransferDlg::SetReadFromModules(const CModuleList* modules, CFile* file)
{
    // Mode 1 reads from the modules, mode 0 writes to them. Only pointers are kept, so the list
    // and the file must live until DoModal returns.
    m_nMode = 1;
    m_pModules = modules;
    m_pFile = file;
}

void CXMLTransferDlg::SetWriteToModule(const WORD* address, CFile* file)
{
    m_nMode = 0;
    m_pAddresses = address;
    // A null address gives a count of 0, which makes OnInitDialog cancel the dialog.
    m_nAddressCount = address != nullptr ? 1 : 0;
    m_pFile = file;
}

void CXMLTransferDlg::SetExportIntoDocument(const CModuleList* modules, ISeriesStartupDocument* document)
{
    m_nMode = 1;
    m_pModules = modules;
    m_pDocument = document;
}

void CXMLTransferDlg::SetImportFromDocument(const WORD* addresses, int count, ISeriesStartupDocument* document,
                                            const CSystemConfiguration* lookup)
{
    m_nMode = 0;
    m_pAddresses = addresses;
    m_nAddressCount = addresses != nullptr ? count : 0;
    m_pDocument = document;
    // An import knows only addresses; the lookup supplies type and label. Without it the type is
    // ModuleType_Unknown and the label is the plain address.
    m_pLookup = lookup;
}

INT_PTR CXMLTransferDlg::DoModal()
{
    // The template must be in place before the base class runs the dialog.
    InitModalIndirect(MakeTransferTemplate(), m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CXMLTransferDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_overallBar.SubclassDlgItem(kOverallBarId, this);
    m_moduleBar.SubclassDlgItem(kModuleBarId, this);
    SetDlgItemText(kOverallTextId, GetText("XML_TRANSFER_HEADER1"));
    SetDlgItemText(kModuleTextId, GetText("XML_TRANSFER_HEADER2"));
    for (CProgressCtrl* bar : {&m_overallBar, &m_moduleBar}) {
        bar->SetStep(1);
        bar->SetPos(0);
    }
    const bool target = m_pFile != nullptr || m_pDocument != nullptr;
    if (m_nMode == 1 && m_pModules != nullptr && target) {
        SetWindowText(GetText("EXPORT_RUNNING"));
        // Offline modules count too, because NextExportModule steps the bar before it skips them.
        // Addresses 5 (offline), 12 and 120 give a range of 2.
        int count = 0;
        for (POSITION pos = m_pModules->GetHeadPosition(); pos != nullptr;) {
            const CModule* module = m_pModules->GetNext(pos);
            count += module != nullptr && module->m_nAddress < 100 ? 1 : 0;
        }
        m_overallBar.SetRange32(0, count);
        m_listPosition = m_pModules->GetHeadPosition();
    } else if (m_nMode == 0 && m_pAddresses != nullptr && m_nAddressCount > 0 && target) {
        SetWindowText(GetText("IMPORT_RUNNING"));
        m_overallBar.SetRange32(0, m_nAddressCount);
        m_nWriteState = kAskParameter1;
    } else {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // With nothing to transfer, for example when every module is offline, the dialog ends with
    // IDOK and the timer is never started.
    if (!NextModule()) {
        EndDialog(IDOK);
        return TRUE;
    }
    StartTimer();
    return TRUE;
}

void CXMLTransferDlg::StartTimer()
{
    // The module timers' divisor (tests run them faster) applies to the transfer tick too.
    const int divisor = std::max(1, CDeviceModule::GetTimerDivisor());
    // The divisor is at least 1, so there is no division by zero. A divisor above kTimerMs would
    // give 0 in integer division, so the period is held at 1 ms or more.
    SetTimer(kTransferTimerId, std::max<UINT>(1, kTimerMs / static_cast<UINT>(divisor)), nullptr);
}

void CXMLTransferDlg::Register(int address)
{
    // The old address is dropped before the new one is taken, so the window listens to one module
    // at a time. A negative address only drops the old one.
    if (m_nRegistered >= 0)
        ::Notify(m_hWnd, 0, m_nRegistered);
    m_nRegistered = address;
    if (address >= 0)
        ::Notify(m_hWnd, kSetMask, address);
}

int CXMLTransferDlg::CurrentAddress() const
{
    // -1 means that no module is current; OnTimer then does nothing.
    if (m_nMode == 1)
        return m_pCurrentModule != nullptr ? m_pCurrentModule->m_nAddress : -1;
    return m_nAddressIndex >= 0 && m_nAddressIndex < m_nAddressCount ? m_pAddresses[m_nAddressIndex] : -1;
}

const CModuleTypeFacts& CXMLTransferDlg::CurrentFacts() const
{
    if (m_nMode == 1)
        return GetModuleTypeFacts(m_pCurrentModule != nullptr ? m_pCurrentModule->m_nModuleType : ModuleType_Unknown);
    // An address the lookup does not know gets the facts of ModuleType_Unknown, so callers always
    // have a valid reference.
    const CModule* module = m_pLookup != nullptr ? m_pLookup->FindModule(CurrentAddress()) : nullptr;
    return GetModuleTypeFacts(module != nullptr ? module->m_nModuleType : ModuleType_Unknown);
}

void CXMLTransferDlg::Send(int command, const BYTE* data, int count)
{
    ::SendData(command, CurrentAddress(), data, count);
}

bool CXMLTransferDlg::NextModule()
{
    // Each module starts with the full number of ticks before it is given up.
    m_nIdleTicks = 0;
    return m_nMode == 1 ? NextExportModule() : NextImportModule();
}

bool CXMLTransferDlg::NextExportModule()
{
    Register(-1);
    m_pCurrentModule = nullptr;
    while (m_listPosition != nullptr) {
        // GetNext moves m_listPosition on, so the next call resumes behind this module.
        CModule* module = m_pModules->GetNext(m_listPosition);
        m_overallBar.StepIt();
        m_moduleBar.SetPos(0);
        if (module == nullptr || !module->m_bOnline)
            continue;  // offline: skipped
        // This ends the walk at the first online module from 100 up, so modules to be exported
        // must stand before it in the list. An offline one was already passed over above.
        if (module->m_nAddress >= 100)
            break;  // the PC's and the other masters' addresses end the list
        CString header;
        header.Format("%s: %s", GetText("XML_TRANSFER_HEADER2").GetString(), module->m_strLabel.GetString());
        SetDlgItemText(kModuleTextId, header);
        m_pCurrentModule = module;
        Register(module->m_nAddress);
        // Counts left from the module before must not carry over into this one's telegrams.
        m_nEnvelopeLength = 0;
        m_nFragmentCounter = 0;
        if (GetModuleTypeFacts(module->m_nModuleType).setTransfer == ESetTransfer::kImage) {
            m_nBlockIndex = 0;
            m_moduleBar.SetRange32(0, kImageBlocks);
            m_nReadState = kReadImage;
        } else {
            m_nReadState = kReadFirstSetNumber;
        }
        // The element is made before any data arrives; GiveUp removes it again if the module never
        // finishes.
        if (m_pDocument != nullptr)
            m_pDocument->AddModuleElement(static_cast<UINT>(module->m_nAddress), module->m_nModuleType);
        return true;
    }
    KillTimer(kTransferTimerId);
    return false;
}

bool CXMLTransferDlg::NextImportModule()
{
    // The index is raised first, so a start at -1 takes entry 0, and each later call goes on
    // behind the module just handled.
    for (++m_nAddressIndex; m_nAddressIndex < m_nAddressCount; ++m_nAddressIndex) {
        m_transfer.fill(0);
        m_configuration.clear();
        ClearEnvelopeState();
        m_overallBar.StepIt();
        m_moduleBar.SetPos(0);
        const int address = m_pAddresses[m_nAddressIndex];
        // Without a document the count is -1, which selects the memory image. A count of 0 from a
        // document still takes the set branch.
        const int sets = m_pDocument != nullptr ? m_pDocument->GetSetCount(address) : -1;
        if (sets < 0) {
            // A memory image: 8192 bytes from the raw file (fewer leave the rest 0) or the document.
            if (m_pDocument == nullptr) {
                m_pFile->Read(m_transfer.data(), static_cast<UINT>(m_transfer.size()));
            } else if (!m_pDocument->GetDtaImage(address, m_transfer.data(), kImageBlocks, kBlockSize)) {
                LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING,
                        "Set transfer: module %d skipped (damaged memory image)", address);
                // The skipped module was never registered and does not join the given-up list;
                // only the log names it.
                continue;
            }
            m_moduleBar.SetRange32(0, kImageBlocks);
            m_nWriteState = kWriteImage;
            m_nBlockIndex = 0;
        } else {
            // The range is one more than the sets: 3 sets give 0 to 4.
            m_moduleBar.SetRange32(0, sets + 1);
            m_nWriteState = kAskParameter1;
        }
        m_bFirstSet = 1;
        m_bPrepared = false;
        {
            // Both values are reset under the lock and before Register, so the reset cannot wipe
            // out an answer that the new registration brings in.
            std::lock_guard<std::mutex> lock(m_lock);
            m_bAnswered = 0;
            m_nWaitCounter = 0;
        }
        Register(address);
        return true;
    }
    // After this CurrentAddress gives -1, so a timer message still in the queue has no effect, and
    // another call finds no module either.
    Register(-1);
    KillTimer(kTransferTimerId);
    m_pAddresses = nullptr;
    m_nAddressCount = 0;
    m_nAddressIndex = -1;
    return false;
}

void CXMLTransferDlg::Finish()
{
    if (NextModule())
        return;
    // The message box needs this window as its owner, so it comes before EndDialog. The result is
    // IDOK even when modules were given up.
    TellGivenUp();
    EndDialog(IDOK);
}

CString CXMLTransferDlg::CurrentLabel() const
{
    const CModule* module = m_nMode == 1           ? m_pCurrentModule
                            : m_pLookup != nullptr ? m_pLookup->FindModule(CurrentAddress())
                                                   : nullptr;
    CString label;
    if (module != nullptr)
        label = module->m_strLabel;
    // Labels can carry leading blanks: "   M:61" becomes "M:61". If nothing is left, the address
    // stands in.
    label.Trim();
    if (label.IsEmpty())
        label.Format("%d", CurrentAddress());
    return label;
}

void CXMLTransferDlg::GiveUp()
{
    LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "Set transfer: module %d makes no progress; given up",
            CurrentAddress());
    ++m_nGivenUp;
    // The label is taken before Finish moves on, because CurrentLabel looks at the current module.
    m_givenUpLabels.push_back(CurrentLabel());
    // The partly filled element that NextExportModule added is taken out, so the document holds no
    // incomplete module.
    if (m_nMode == 1 && m_pDocument != nullptr)
        m_pDocument->RemoveCurrentModule();
    m_nReadState = kModuleDone;
    Finish();
}

void CXMLTransferDlg::TellGivenUp()
{
    if (m_givenUpLabels.empty())
        return;
    // The transfer is over (its timer stopped): the operator learns which modules are missing
    // before the dialog goes.
    CString text = GetText("XML_TRANSFER_GIVEN_UP");
    for (const CString& label : m_givenUpLabels)
        text += "\n" + label;
    // MessageBox runs a message loop of its own, so timer messages could arrive while it is open;
    // the flag makes OnTimer ignore them.
    m_bAsking = true;
    ::MessageBox(m_hWnd, text, "Korvel Cockpit", MB_OK | MB_ICONWARNING);
    m_bAsking = false;
}

void CXMLTransferDlg::OnTimer(UINT_PTR id)
{
    if (id != kTransferTimerId || m_bAsking)
        return;
    if (CurrentAddress() < 0)
        return;
    // Raised before the comparison, so the module is given up on tick kGiveUpTicks + 1 since the
    // last reset, and that tick does no other work.
    if (++m_nIdleTicks > kGiveUpTicks) {
        GiveUp();
        return;
    }
    if (m_nMode == 1)
        ReadTick();
    else
        WriteTick();
}

LRESULT CXMLTransferDlg::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    // Anything shorter than the header is dropped before its bytes are read. A telegram of exactly
    // kData bytes passes with a count of 0, so the data may be read only after checking the count.
    if (telegram.Length() >= CDeliveredTelegram::kData) {
        const int command = telegram.FrameType();
        const int sender = telegram.Byte(CDeliveredTelegram::kSender);
        const int count = telegram.Length() - CDeliveredTelegram::kData;  // data bytes, 0 or more
        const BYTE* data = telegram.Block() + CDeliveredTelegram::kData;
        if (m_nMode == 1 && m_pCurrentModule != nullptr && count > 0 && (data[0] & 0x80) != 0) {
            // A refusal while reading: logged, then handled like any answer.
            LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "pData[3..6] = 0x%02x 0x%02x 0x%02x 0x%02x", command,
                    sender, telegram.Byte(CDeliveredTelegram::kReceiver), data[0]);
        }
        // A late telegram from a module already finished or given up must not be taken as the
        // current one's answer.
        if (sender == CurrentAddress()) {
            if (m_nMode == 1)
                OnReadAnswer(command, data, count);
            else
                OnWriteAnswer(command, data, count);
        }
    }
    return 1;
}
