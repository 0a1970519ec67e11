/*
 * Keeps the array of configurable devices and the entries of the list view in step, and drives a
 * firmware update of the selected one. A search empties both, then fills them from the finder's
 * callback; switching the mode adds or removes the COM ports at the front. Each change of
 * selection goes through GetDeviceView, which hands the index to the picture and the pages.
 * FlashFile picks the route for an update: the hex loader runs as a chain in which each step's
 * callback starts the next, while a Falcon UP device is left to its handle, which reports back
 * through the four callbacks registered in the constructor.
 */
#include "deviceconfiguration/app/NodesetupDoc.h"

#include "deviceconfiguration/app/MainFrm.h"
#include "deviceconfiguration/app/NodesetupDeviceView.h"
#include "deviceconfiguration/app/NodesetupFlashView.h"
#include "deviceconfiguration/app/NodesetupIPView.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupListView.h"
#include "deviceconfiguration/app/NodesetupLog.h"
#include "deviceconfiguration/dll/firmwareloader/FirmwareFileCheck.h"
#include "platform/core/MessageBox.h"
#include "vqlib/vqcom/RS232.h"

#include <vector>

CNodesetupDoc::CNodesetupDoc()
{
    // Text and number callbacks are registered under the same method name, so each lambda is
    // wrapped in its callback type to say which one is meant.
    m_FalconUP.RegisterStateChangedCallback(
        Flash::FlashFalconUP::StateTextCallback([this](const std::string& text) { OnFalconUPStatusText(text); }));
    m_FalconUP.RegisterStateChangedCallback(
        Flash::FlashFalconUP::StateNumberCallback([this](DWORD state) { OnFalconUPState(state); }));
    m_FalconUP.RegisterErrorCallback([this](const std::string& text) { OnFalconUPError(text); });
    m_FalconUP.RegisterDeviceErrorCallback([this](DWORD command, DWORD code, DWORD info1, int info2, int info3) {
        OnFalconUPDeviceError(command, code, info1, info2, info3);
    });
}

CNodesetupDoc::~CNodesetupDoc()
{
    // The updater outlives the document: it must not call back into it.
    m_FalconUP.RegisterStateChangedCallback(Flash::FlashFalconUP::StateTextCallback());
    m_FalconUP.RegisterStateChangedCallback(Flash::FlashFalconUP::StateNumberCallback());
    m_FalconUP.RegisterErrorCallback(Flash::FlashFalconUP::ErrorCallback());
    m_FalconUP.RegisterDeviceErrorCallback(Flash::FlashFalconUP::DeviceErrorCallback());
    Disconnect();
}

const CDeviceInformation* CNodesetupDoc::GetDevice(int index) const
{
    // The bounds check also answers for list entries without a device. After a search with 3
    // devices, the entry about left-out adapters has index 3, which equals the array size and
    // gives null, as does -1 for no selection. The pointer leads into m_Devices, so it must not be
    // kept across a search or a mode switch, which add and remove elements.
    if (index < 0 || index >= static_cast<int>(m_Devices.GetSize()))
        return nullptr;
    return &m_Devices[index];
}

CNodesetupListView* CNodesetupDoc::GetListView() const
{
    // The views are told apart by their dynamic type and the first match wins. Null means that no
    // such view is attached, so callers test the result.
    for (CView* view : GetViews()) {
        if (auto* list = dynamic_cast<CNodesetupListView*>(view))
            return list;
    }
    return nullptr;
}

CNodesetupIPView* CNodesetupDoc::GetIPView() const
{
    for (CView* view : GetViews()) {
        if (auto* page = dynamic_cast<CNodesetupIPView*>(view))
            return page;
    }
    return nullptr;
}

CNodesetupDeviceView* CNodesetupDoc::GetPictureView() const
{
    for (CView* view : GetViews()) {
        if (auto* picture = dynamic_cast<CNodesetupDeviceView*>(view))
            return picture;
    }
    return nullptr;
}

// Both sides are emptied together because entry i stands for device i.
void CNodesetupDoc::ClearList()
{
    m_Devices.RemoveAll();
    if (CNodesetupListView* list = GetListView())
        list->GetListCtrl().DeleteAllItems();
}

void CNodesetupDoc::FindAdapters()
{
    ClearList();
    // The placeholder has no record in m_Devices, so selecting it yields no device. In update mode
    // the COM ports have gone from the list too; they come back with the results.
    if (CNodesetupListView* list = GetListView())
        list->GetListCtrl().InsertItem(LVIF_TEXT | LVIF_IMAGE, 0, "searching...", 0, 0, eImageSearching, 0);
    GetDeviceView();
    // FindAdaptersEx only starts the search. The flag stays set until
    // OnAdapterInformationsProcessed delivers the results, and a second search is not started
    // meanwhile.
    if (m_SearchRunning == 0) {
        if (FindAdaptersEx(static_cast<DWORD>(m_MakerFilter))) {
            m_SearchRunning = 1;
            if (m_pMainFrame != nullptr)
                m_pMainFrame->StartProgress("Searching for devices...", kSearchProgressMs, nullptr);
            return;
        }
    }
    NS_ASSERT_TEXT("FindAdapters(NULL) failed!");
    if (CNodesetupListView* list = GetListView())
        list->GetListCtrl().DeleteAllItems();
    GetDeviceView();
}

void CNodesetupDoc::OnAdapterInformationsProcessed(Base::CAKArray<Lantronix::CAdapterInformationEx>& adapters)
{
    m_SearchRunning = 0;
    ClearList();
    // Applying the current mode again puts the COM ports back in update mode. It has to follow
    // ClearList, because SetConfigMode inserts the ports without looking for ones already there.
    SetConfigMode(m_ConfigMode);
    CNodesetupListView* list = GetListView();
    // Adapters added here get the picture of the current mode at once: with a setup record 0, or 0
    // + 5 = 5 in update mode; without one 1, or 6.
    const int offset = m_ConfigMode == Nodesetup::kModeSoftwareUpdate ? eImageUpdateOffset : 0;
    for (INT_PTR i = 0; i < adapters.GetSize(); ++i) {
        const Lantronix::CAdapterInformationEx& adapter = adapters[i];
        // Skipped adapters enter neither the array nor the list. Position i in the search result
        // is therefore not the list index, and new entries are appended at the current item count
        // instead.
        if (adapter.SoftwareType == "DX")
            continue;
        m_Devices.Add(CDeviceInformation(adapter, 0));
        if (list != nullptr) {
            const int image =
                (adapter.FindConfiguration() != nullptr ? eImageSetupRecord : eImageNoSetupRecord) + offset;
            list->GetListCtrl().InsertItem(LVIF_TEXT | LVIF_IMAGE, list->GetListCtrl().GetItemCount(),
                                           adapter.AdapterIP.GetAddressText(), 0, 0, image, 0);
        }
    }
    if (list != nullptr && GetCutAnswers() > 0) {
        // Last, without a device record: the entries before it keep the indices of their devices,
        // the mode switches leave its picture and place alone.
        CString text;
        text.Format(kLeftOutEntryFormat, GetCutAnswers());
        list->GetListCtrl().InsertItem(LVIF_TEXT | LVIF_IMAGE, list->GetListCtrl().GetItemCount(), text, 0, 0,
                                       eImageError, 0);
    }
    if (list != nullptr) {
        list->SelectEntry(0);
        list->SetFocus();
    }
    GetDeviceView();
    if (m_pMainFrame != nullptr && m_pMainFrame->IsProgressVisible())
        m_pMainFrame->EndProgress();
}

void CNodesetupDoc::OnSetIPAddress(int ok)
{
    // Success needs no action here and leaves the progress run alone. On failure the run is ended
    // before the message box blocks.
    if (ok != 0)
        return;
    if (m_pMainFrame != nullptr && m_pMainFrame->IsProgressVisible())
        m_pMainFrame->EndProgress();
    AfxMessageBox("IP-Address assignment failed!", MB_ICONERROR);
}

void CNodesetupDoc::SetConfigMode(int mode)
{
    m_ConfigMode = mode;
    CNodesetupListView* list = GetListView();
    if (mode == Nodesetup::kModeSoftwareUpdate) {
        // Update mode forces the maker filter that FindAdapters passes to the search. Switching
        // back to IP configuration does not restore the earlier value.
        m_MakerFilter = 1;
        std::vector<std::pair<int, int>> ports;  // number, availability
        // Ports that exist but are in use are listed as well, with a picture of their own; numbers
        // that report neither state are dropped.
        for (int port = 1; port <= kHighestComPort; ++port) {
            const int available = RS232::CRS232::IsComPortAvailable(static_cast<WORD>(port));
            if (available == RS232::CRS232::ePortExistsNotAvailable ||
                available == RS232::CRS232::ePortExistsAndAvailable)
                ports.emplace_back(port, available);
        }
        for (size_t i = 0; i < ports.size(); ++i) {
            CDeviceInformation device;
            device.m_ComPort = ports[i].first;
            // Port i goes to place i in the array and in the list alike, which keeps the indices
            // matched. With COM1 and COM4 found and two adapters listed, the ports become entries
            // 0 and 1 and the adapters move from 0 and 1 to 2 and 3.
            m_Devices.InsertAt(static_cast<INT_PTR>(i), device);
            if (list != nullptr) {
                CString text;
                text.Format("COM%d", ports[i].first);
                const int image =
                    ports[i].second == RS232::CRS232::ePortExistsAndAvailable ? eImageComFree : eImageComInUse;
                list->GetListCtrl().InsertItem(LVIF_TEXT | LVIF_IMAGE, static_cast<int>(i), text, 0, 0, image, 0);
            }
        }
        if (list != nullptr) {
            for (int i = 0; i < list->GetListCtrl().GetItemCount(); ++i) {
                const int image = list->GetEntryImage(i);
                // Only pictures 0 and 1, the adapters in their IP configuration form, are below
                // eImageError and become 5 and 6. The left-out entry (2), the ports (3 and 4) and
                // adapters already shifted stay as they are, so a repeat does no harm to the
                // pictures.
                if (image < eImageError)
                    list->SetEntryImage(i, image + eImageUpdateOffset);
            }
        }
    } else if (mode == Nodesetup::kModeIPConfiguration) {
        if (list == nullptr)
            return;
        CListCtrl& entries = list->GetListCtrl();
        for (int i = 0; i < entries.GetItemCount(); ++i) {
            const int image = list->GetEntryImage(i);
            // The reverse of the shift made for update mode: 5 becomes 0 and 6 becomes 1. Testing
            // for these two values leaves the ports, the left-out entry and unshifted adapters
            // untouched.
            if (image == eImageSetupRecord + eImageUpdateOffset || image == eImageNoSetupRecord + eImageUpdateOffset)
                list->SetEntryImage(i, image - eImageUpdateOffset);
        }
        // Runs from the end so that a deletion does not move entries still to be visited. Ports
        // are recognised by the text SetConfigMode gave them, and the matching array element goes
        // with the entry.
        for (int i = entries.GetItemCount() - 1; i >= 0; --i) {
            if (entries.GetItemText(i, 0).Left(3) == "COM") {
                entries.DeleteItem(i);
                if (i < static_cast<int>(m_Devices.GetSize()))
                    m_Devices.RemoveAt(i);
            }
        }
        // The selected entry may have been one of the deleted ports; the first remaining one then
        // takes its place.
        if (list->GetSelectedEntry() < 0 && entries.GetItemCount() > 0)
            list->SelectEntry(0);
    } else {
        NS_ASSERT_TEXT("impossible");
    }
}

void CNodesetupDoc::GetDeviceView()
{
    int index = -1;
    if (CNodesetupListView* list = GetListView()) {
        index = list->GetSelectedEntry();
        // With nothing selected the last remembered entry is shown again, and only a real
        // selection replaces it. Without a list view the index stays -1 and the views are told
        // that there is no device.
        if (index < 0)
            index = list->GetRememberedEntry();
        else
            list->SetRememberedEntry(index);
    }
    if (CNodesetupDeviceView* picture = GetPictureView()) {
        picture->SetEntry(index);
        picture->Invalidate();
    }
    if (CNodesetupIPView* page = GetIPView())
        page->SelectDevice(index);
    // Which file ending is accepted depends on the kind of device, so a new selection can turn a
    // valid file into an invalid one and the other way round.
    if (CNodesetupFlashView* page = GetFlashView())
        page->ValidateFirmwareFile();
}

// --- Software update -------------------------------------------------------------------------------

CNodesetupFlashView* CNodesetupDoc::GetFlashView() const
{
    for (CView* view : GetViews()) {
        if (auto* page = dynamic_cast<CNodesetupFlashView*>(view))
            return page;
    }
    return nullptr;
}

int CNodesetupDoc::CurrentEntry() const
{
    const CNodesetupListView* list = GetListView();
    if (list == nullptr)
        return -1;
    const int index = list->GetSelectedEntry();
    // The same fallback as in GetDeviceView, but without storing anything. The remembered index
    // may no longer have a device, which GetDevice answers with null.
    return index >= 0 ? index : list->GetRememberedEntry();
}

bool CNodesetupDoc::IsFalconUPDevice() const
{
    const CDeviceInformation* device = GetDevice(CurrentEntry());
    // An entry without a device counts as not Falcon UP, so CheckFirmwareFile then expects Intel
    // HEX.
    return device != nullptr && device->m_FalconUP != 0;
}

CString CNodesetupDoc::DeviceErrorText(DWORD code)
{
    static const char* const kTexts[] = {
        "OK",
        "Flash erase failed",
        "Flash write failed",
        "Flash address out of range",
        "EEPROM clear failed",
        "EEPROM write failed",
        "EEPROM read failed",
        "Invalid parameter",
        "Invalid size",
        "Invalid CRC - Do you flash the correct firmware file?",
        "Device error unknown",
    };
    // The code is the index into the table, so the order of the texts must not change. Codes 0 to
    // 10 have a text; 11 and above get the general one.
    if (code < sizeof(kTexts) / sizeof(kTexts[0]))
        return kTexts[code];
    return "Error Unknown";
}

CString CNodesetupDoc::DeviceErrorMessage(DWORD command, DWORD code, DWORD info1, int info2, int info3)
{
    CString text;
    // Format takes variable arguments and converts nothing itself, so each one is cast to the type
    // its placeholder expects.
    text.Format("Error: %s(%u)\nCommandID = %u\nAdditionalInfo1 = %u\nAdditionalInfo2 = %d\nAdditionalInfo3 = %d",
                static_cast<LPCSTR>(DeviceErrorText(code)), static_cast<unsigned>(code), static_cast<unsigned>(command),
                static_cast<unsigned>(info1), info2, info3);
    return text;
}

void CNodesetupDoc::SetProgress(int percent)
{
    if (m_pMainFrame != nullptr)
        m_pMainFrame->SetProgress(percent);
}

void CNodesetupDoc::EndProgress()
{
    if (m_pMainFrame != nullptr)
        m_pMainFrame->EndProgress();
}

void CNodesetupDoc::EndHexLoaderUpdate()
{
    Disconnect();
    EndProgress();
}

void CNodesetupDoc::SetStatus(LPCTSTR text)
{
    if (m_pMainFrame != nullptr)
        m_pMainFrame->SetStatusText(text);
}

void CNodesetupDoc::ShowError(LPCTSTR text)
{
    NS_LOG(LOGLEVEL_INFO, "software update with %s failed: %s", m_FlashPath.GetString(), text);
    AfxMessageBox(text, MB_ICONERROR);
}

bool CNodesetupDoc::CheckFirmwareFile(const CString& path, CString& reason) const
{
    const Flash::SFirmwareFileCheck check = Flash::CheckFirmwareFile(
        path.GetString(), IsFalconUPDevice() ? Flash::EFirmwareFormat::Binary : Flash::EFirmwareFormat::IntelHex);
    reason = check.reason.c_str();
    return check.fault == Flash::EFirmwareFileFault::None;
}

void CNodesetupDoc::FlashFile(const CString& path, int factorySettings)
{
    m_FactorySettings = factorySettings;
    if (m_pMainFrame != nullptr)
        m_pMainFrame->StartProgress("Trying to connect to device...", kFlashProgressMs, GetFlashView());
    m_FlashPath = path;
    NS_LOG(LOGLEVEL_INFO, "software update with %s started%s", path.GetString(),
           factorySettings != 0 ? " (factory settings)" : "");
    const int index = CurrentEntry();
    const CDeviceInformation* device = GetDevice(index);
    if (device == nullptr)
        return;
    // The order of the tests picks the route: a COM port connects by its number; an adapter must
    // have a setup record, else the attempt ends as a failed connect; a Falcon UP device goes to
    // its handle; the rest use the hex loader over TCP.
    if (device->m_ComPort != 0) {
        // A connect that cannot even start is reported through OnConnect(0), so it is cleaned up
        // and shown exactly like one that fails later.
        if (!Connect(static_cast<WORD>(device->m_ComPort), m_FactorySettings))
            OnConnect(0);
        return;
    }
    const Lantronix::CConfiguration* setup = device->FindConfiguration();
    if (setup == nullptr) {
        OnConnect(0);
        return;
    }
    if (device->m_FalconUP != 0) {
        CString connection;
        connection.Format("%s:%u", static_cast<LPCSTR>(device->AdapterIP.GetAddressText()),
                          static_cast<unsigned>(kFalconUPPort));
        SetProgress(5);
        // The handle opens its own connection, so if it refuses to start only the progress run has
        // to end, without the hex loader's Disconnect.
        if (!m_FalconUP.Flash(static_cast<LPCSTR>(connection), static_cast<LPCSTR>(m_FlashPath), false,
                              m_FactorySettings != 0))
            EndProgress();
        return;
    }
    CString address;
    // The hex loader is reached at the TCP port that channel 1 of the module's setup record names,
    // unlike the fixed port used for Falcon UP.
    address.Format("%s:%u", static_cast<LPCSTR>(device->AdapterIP.GetAddressText()),
                   static_cast<unsigned>(setup->GetChannel(1).GetOwnTCPPort()));
    if (!Connect(static_cast<LPCSTR>(address), m_FactorySettings))
        OnConnect(0);
}

void CNodesetupDoc::OnConnect(int ok)
{
    Flash::CFlash::OnConnect(ok);
    if (!ok) {
        // The connection is closed and the progress ended before the error box opens, because the
        // box blocks until the operator answers it. The later steps keep the same order.
        EndHexLoaderUpdate();
        ShowError("Connect failed!\nPlease check the file name and connection settings!");
        return;
    }
    SetProgress(10);
    SetStatus("Transferring hex file...");
    if (!TransferHexFile(static_cast<LPCSTR>(m_FlashPath)))
        OnTransferHexFile(0);
}

void CNodesetupDoc::OnTransferHexFile(int ok)
{
    if (!ok) {
        EndHexLoaderUpdate();
        ShowError("Transfer of hexfile failed!");
        return;
    }
    SetProgress(40);
    SetStatus("Programming...");
    if (!ProgramFlash()) {
        EndHexLoaderUpdate();
        ShowError("Programming failed!");
    }
}

void CNodesetupDoc::OnProgramFlash(int ok)
{
    if (!ok) {
        EndHexLoaderUpdate();
        ShowError("Programming failed!");
        return;
    }
    SetProgress(60);
    SetStatus("Software reset...");
    // The argument is the inverse of the factory-settings flag: TRUE when the reset is the last
    // step, FALSE when factory settings still follow.
    if (!SoftwareReset(m_FactorySettings == 0 ? TRUE : FALSE))
        OnSoftwareReset(0);
}

void CNodesetupDoc::OnSoftwareReset(int ok)
{
    if (!ok) {
        SetProgress(90);
        EndHexLoaderUpdate();
        ShowError("Software reset failed!");
        return;
    }
    // The connection stays open here because one more step follows; OnFactorySettings closes it,
    // whichever way that step ends.
    if (m_FactorySettings != 0) {
        SetProgress(75);
        SetStatus("Factory settings. Please wait.");
        // A step that cannot start ends the update like a failed one.
        if (!FactorySettings())
            OnFactorySettings(0);
        return;
    }
    SetProgress(90);
    EndHexLoaderUpdate();
    NS_LOG(LOGLEVEL_INFO, "software update with %s succeeded", m_FlashPath.GetString());
}

void CNodesetupDoc::OnFactorySettings(int ok)
{
    EndHexLoaderUpdate();
    if (!ok)
        ShowError("Factory settings failed!");
    else
        NS_LOG(LOGLEVEL_INFO, "software update with %s succeeded", m_FlashPath.GetString());
}

void CNodesetupDoc::OnFalconUPStatusText(const std::string& text)
{
    SetStatus(text.c_str());
}

void CNodesetupDoc::OnFalconUPState(DWORD state)
{
    using Flash::FlashFalconUP;
    // Each state of the handle maps to a fixed percentage, and states not named leave the bar
    // where it is.
    switch (state) {
    case FlashFalconUP::IAP_IDLE:
        SetProgress(0);
        break;
    case FlashFalconUP::IAP_CONNECTING:
        SetProgress(5);
        break;
    case FlashFalconUP::IAP_CONNECTED:
        SetProgress(10);
        break;
    case FlashFalconUP::IAP_REQUEST_BOOTLOADER_INFORMATION:
        SetProgress(20);
        break;
    case FlashFalconUP::IAP_ERASE:
        SetProgress(25);
        break;
    case FlashFalconUP::IAP_PROGRAMMING:
        SetProgress(50);
        break;
    case FlashFalconUP::IAP_FINISHED:
        SetProgress(95);
        NS_LOG(LOGLEVEL_INFO, "software update with %s succeeded", m_FlashPath.GetString());
        break;
    // Stopping and both error states start a short run of 1000 ms for the same view that FlashFile
    // passed with its 42000 ms run. The error states set no percentage, and their texts arrive
    // through the separate error callbacks.
    case FlashFalconUP::IAP_STOPPED:
        SetProgress(100);
        if (m_pMainFrame != nullptr)
            m_pMainFrame->StartProgress("Finished", kFinishedProgressMs, GetFlashView());
        break;
    case FlashFalconUP::IAP_ERROR_TIMEOUT:
    case FlashFalconUP::IAP_ERROR:
        if (m_pMainFrame != nullptr)
            m_pMainFrame->StartProgress("Finished", kFinishedProgressMs, GetFlashView());
        break;
    default:
        break;
    }
}

void CNodesetupDoc::OnFalconUPError(const std::string& text)
{
    ShowError(text.c_str());
}

void CNodesetupDoc::OnFalconUPDeviceError(DWORD command, DWORD code, DWORD info1, int info2, int info3)
{
    // The temporary message lives until ShowError returns, so the pointer it passes on stays valid
    // while the box is open.
    ShowError(DeviceErrorMessage(command, code, info1, info2, info3));
}
