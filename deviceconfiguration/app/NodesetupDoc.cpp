#include "deviceconfiguration/app/NodesetupDoc.h"

#include "deviceconfiguration/app/MainFrm.h"
#include "deviceconfiguration/app/NodesetupDeviceView.h"
#include "deviceconfiguration/app/NodesetupIPView.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupListView.h"
#include "deviceconfiguration/app/NodesetupLog.h"
#include "platform/core/MessageBox.h"
#include "vqlib/vqcom/RS232.h"

#include <vector>

using namespace Nodesetup;

CNodesetupDoc::CNodesetupDoc() = default;

CNodesetupDoc::~CNodesetupDoc() = default;

const CDeviceInformation* CNodesetupDoc::GetDevice(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Devices.GetSize()))
        return nullptr;
    return &m_Devices[index];
}

CNodesetupListView* CNodesetupDoc::GetListView() const
{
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

void CNodesetupDoc::ClearList()
{
    m_Devices.RemoveAll();
    if (CNodesetupListView* list = GetListView())
        list->GetListCtrl().DeleteAllItems();
}

void CNodesetupDoc::FindAdapters()
{
    ClearList();
    if (CNodesetupListView* list = GetListView())
        list->GetListCtrl().InsertItem(LVIF_TEXT | LVIF_IMAGE, 0, "searching...", 0, 0, eImageSearching, 0);
    GetDeviceView();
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
    SetConfigMode(m_ConfigMode);
    CNodesetupListView* list = GetListView();
    const int offset = m_ConfigMode == kModeSoftwareUpdate ? eImageUpdateOffset : 0;
    for (INT_PTR i = 0; i < adapters.GetSize(); ++i) {
        const Lantronix::CAdapterInformationEx& adapter = adapters[i];
        if (adapter.SoftwareType == "DX")
            continue;
        m_Devices.Add(CDeviceInformation(adapter, 0));
        if (list != nullptr) {
            const int image = (adapter.FindConfiguration() != nullptr ? eImageSetupRecord : eImageNoSetupRecord) + offset;
            list->GetListCtrl().InsertItem(LVIF_TEXT | LVIF_IMAGE, list->GetListCtrl().GetItemCount(),
                                           adapter.AdapterIP.GetAddressText(), 0, 0, image, 0);
        }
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
    if (mode == kModeSoftwareUpdate) {
        m_MakerFilter = 1;
        std::vector<std::pair<int, int>> ports;  // number, availability
        for (int port = 1; port <= kHighestComPort; ++port) {
            const int available = RS232::CRS232::IsComPortAvailable(static_cast<WORD>(port));
            if (available == RS232::CRS232::ePortExistsNotAvailable || available == RS232::CRS232::ePortExistsAndAvailable)
                ports.emplace_back(port, available);
        }
        for (size_t i = 0; i < ports.size(); ++i) {
            CDeviceInformation device;
            device.m_ComPort = ports[i].first;
            m_Devices.InsertAt(static_cast<INT_PTR>(i), device);
            if (list != nullptr) {
                CString text;
                text.Format("COM%d", ports[i].first);
                const int image = ports[i].second == RS232::CRS232::ePortExistsAndAvailable ? eImageComFree : eImageComInUse;
                list->GetListCtrl().InsertItem(LVIF_TEXT | LVIF_IMAGE, static_cast<int>(i), text, 0, 0, image, 0);
            }
        }
        if (list != nullptr) {
            for (int i = 0; i < list->GetListCtrl().GetItemCount(); ++i) {
                const int image = list->GetEntryImage(i);
                if (image < eImageError)
                    list->SetEntryImage(i, image + eImageUpdateOffset);
            }
        }
    } else if (mode == kModeIPConfiguration) {
        if (list == nullptr)
            return;
        CListCtrl& entries = list->GetListCtrl();
        for (int i = 0; i < entries.GetItemCount(); ++i) {
            const int image = list->GetEntryImage(i);
            if (image == eImageSetupRecord + eImageUpdateOffset || image == eImageNoSetupRecord + eImageUpdateOffset)
                list->SetEntryImage(i, image - eImageUpdateOffset);
        }
        for (int i = entries.GetItemCount() - 1; i >= 0; --i) {
            if (entries.GetItemText(i, 0).Left(3) == "COM") {
                entries.DeleteItem(i);
                if (i < static_cast<int>(m_Devices.GetSize()))
                    m_Devices.RemoveAt(i);
            }
        }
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
}
