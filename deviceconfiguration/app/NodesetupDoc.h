// CNodesetupDoc: the device configurator's document: the list of devices it can configure (the
// adapters the search found on every local network interface, and in software-update mode the
// COM ports), the list mode, the maker-device filter, and the search itself (the adapter
// library's finder with its setup-record pass). The list view shows entry i for device i; after
// a search that found more adapters than it lists, a last entry without a device says how many
// were left out.
// For the software update it is also the hex-loader client of the older modules (a
// Flash::CFlash: connect, transfer, program, reset, factory settings, one step after the other's
// callback) and holds the bootloader handle of the newer ones, whose four callbacks report
// progress, texts, errors and device errors.
// UI thread: socket notifications and timers of the search, the flashing library's transports
// and callbacks arrive as its messages. One document per program; the template owns it.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/FalconUPInstance.h"
#include "deviceconfiguration/dll/firmwareloader/Flash.h"
#include "deviceconfiguration/lib/AdapterInformationEx.h"
#include "deviceconfiguration/lib/XPortEx.h"
#include "platform/ui/DocView.h"
#include "vqlib/vqbas/AKArray.h"

class CMainFrame;
class CNodesetupListView;
class CNodesetupDeviceView;
class CNodesetupIPView;
class CNodesetupFlashView;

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

class CNodesetupDoc : public CDocument, public Lantronix::CXPortEx, public Flash::CFlash {
public:
    // List images.
    enum EListImage : int {
        eImageSetupRecord = 0,
        eImageNoSetupRecord = 1,
        eImageError = 2,  // the entry that says how many adapters a search left out
        eImageComFree = 3,
        eImageComInUse = 4,
        eImageUpdateOffset = 5,
        eImageSearching = 7,
    };
    static constexpr int kSearchProgressMs = 9000;
    static constexpr int kHighestComPort = 20;
    static constexpr int kFlashProgressMs = 42000;
    static constexpr int kFinishedProgressMs = 1000;
    static constexpr WORD kFalconUPPort = 45454;
    // The last list entry after a search that left adapters out (their number).
    static constexpr const char* kLeftOutEntryFormat = "%d more devices not listed (list full)";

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

    // --- Software update ---------------------------------------------------------------------
    CNodesetupFlashView* GetFlashView() const;
    // The selected entry (or, with none selected, the last selected one) is a Falcon UP device.
    bool IsFalconUPDevice() const;
    // Starts the update of the selected entry; an empty path: factory settings alone.
    void FlashFile(const CString& path, int factorySettings);
    // Reads and checks the firmware file for the selected entry (Intel HEX for the hex loader,
    // a binary image for a Falcon UP device) before anything is asked or sent; false with the
    // reason for the operator when it cannot be flashed.
    bool CheckFirmwareFile(const CString& path, CString& reason) const;
    Flash::FalconUPInstance& GetFalconUP() { return m_FalconUP; }
    // The text of a bootloader device error code.
    static CString DeviceErrorText(DWORD code);
    // The whole text of the device-error box.
    static CString DeviceErrorMessage(DWORD command, DWORD code, DWORD info1, int info2, int info3);

    // Flash::CFlash
    void OnConnect(int ok) override;
    void OnTransferHexFile(int ok) override;
    void OnProgramFlash(int ok) override;
    void OnSoftwareReset(int ok) override;
    void OnFactorySettings(int ok) override;

    // The bootloader handle's callbacks.
    void OnFalconUPStatusText(const std::string& text);
    void OnFalconUPState(DWORD state);
    void OnFalconUPError(const std::string& text);
    void OnFalconUPDeviceError(DWORD command, DWORD code, DWORD info1, int info2, int info3);

private:
    void ClearList();
    // The selected entry, else the remembered one; -1 without a list view.
    int CurrentEntry() const;
    void SetProgress(int percent);
    void EndProgress();
    // Every end of a hex-loader update, failed or not: the connection to the module is closed
    // (so that the next update can connect), then the progress run ends.
    void EndHexLoaderUpdate();
    void SetStatus(LPCTSTR text);
    void ShowError(LPCTSTR text);

    Base::CAKArray<CDeviceInformation> m_Devices;
    int m_ConfigMode = 0;
    int m_MakerFilter = 1;
    int m_SearchRunning = 0;
    CMainFrame* m_pMainFrame = nullptr;  // borrowed: set at start-up
    CString m_FlashPath;                 // the running update's file; empty: factory settings alone
    int m_FactorySettings = 1;           // the running update's factory-settings flag
    Flash::FalconUPInstance m_FalconUP;
};
