// CNodesetupDoc: the device configurator's document: the list of devices it can configure (the
// adapters the search found on every local network interface, and in software-update mode the
// COM ports), the list mode, the maker-device filter, and the search itself (the adapter
// library's finder with its setup-record pass). The list view shows entry i for device i.
// UI thread: socket notifications and timers of the search arrive as its messages. One
// document per program; the template owns it.
#pragma once

#include "deviceconfiguration/lib/AdapterInformationEx.h"
#include "deviceconfiguration/lib/XPortEx.h"
#include "platform/ui/DocView.h"
#include "vqlib/vqbas/AKArray.h"

class CMainFrame;
class CNodesetupListView;
class CNodesetupDeviceView;
class CNodesetupIPView;

// One device of the list: an adapter (COM port 0) or a COM port (adapter fields empty).
class CDeviceInformation : public Lantronix::CAdapterInformationEx {
public:
    CDeviceInformation() = default;
    CDeviceInformation(const Lantronix::CAdapterInformationEx& adapter, int comPort)
        : Lantronix::CAdapterInformationEx(adapter), m_ComPort(comPort)
    {
    }

    int m_ComPort = 0;
};

class CNodesetupDoc : public CDocument, public Lantronix::CXPortEx {
public:
    // List images.
    enum EListImage : int {
        eImageSetupRecord = 0,
        eImageNoSetupRecord = 1,
        eImageError = 2,
        eImageComFree = 3,
        eImageComInUse = 4,
        eImageUpdateOffset = 5,
        eImageSearching = 7,
    };
    static constexpr int kSearchProgressMs = 9000;
    static constexpr int kHighestComPort = 20;

    CNodesetupDoc();
    ~CNodesetupDoc() override;

    void SetMainFrame(CMainFrame* frame) { m_pMainFrame = frame; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }

    void FindAdapters();
    void OnAdapterInformationsProcessed(Base::CAKArray<Lantronix::CAdapterInformationEx>& adapters) override;
    void OnSetIPAddress(int ok) override;
    void SetConfigMode(int mode);
    int GetConfigMode() const { return m_ConfigMode; }
    void SetMakerFilter(int filter) { m_MakerFilter = filter; }
    int GetMakerFilter() const { return m_MakerFilter; }
    bool IsSearchRunning() const { return m_SearchRunning != 0; }

    CNodesetupListView* GetListView() const;
    CNodesetupIPView* GetIPView() const;
    CNodesetupDeviceView* GetPictureView() const;
    // Takes the selection and refreshes the views that show it.
    void GetDeviceView();

    const Base::CAKArray<CDeviceInformation>& GetDevices() const { return m_Devices; }
    const CDeviceInformation* GetDevice(int index) const;

private:
    void ClearList();

    Base::CAKArray<CDeviceInformation> m_Devices;
    int m_ConfigMode = 0;
    int m_MakerFilter = 1;
    int m_SearchRunning = 0;
    CMainFrame* m_pMainFrame = nullptr;  // borrowed: set at start-up
};
