// CApp: the proxy configurator's application object. It owns the link configuration being
// edited, the in-process proxy with its running flag, the cached state of the proxy service, the
// administrator flag, the restart flag and the texts last loaded from or flushed to the
// configuration store (cockpit.xdb), and the two image lists of the view (bitmaps 130 and 131).
// It starts the program on the utility application base (single instance "class_RELAYSETUP"
// with the title, registry key "Korvel", the window position in relaysetup.ini), loads the store
// into the model and carries out the "&File" and "&Proxy" commands and the about box.
// UI thread; one object per process, owned by main (or a test).
#pragma once

#include "platform/ui/ImageList.h"
#include "proxy/relaysetup/inprocess/InProcessProxy.h"
#include "proxy/relaysetup/model/ProxyConfigStore.h"
#include "proxy/relaysetup/model/ProxyConfiguration.h"
#include "proxy/relaysetup/pages/PageConfigService.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceState.h"
#include "vqlib/vqbas/util/ZRWndPosition.h"
#include "vqlib/vqbas/util/gui/ZRApp.h"

class CDoc;
class CFrm;
class CVw;

class CApp : public CZRApp, public CServicePageOwner {
public:
    static constexpr DWORD kRestartWaitMs = 2000;  // between stop and start after the close prompt

    CApp();
    ~CApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    bool CreateDocTemplates() override;
    // The framework's new document, then the store loaded into it.
    bool CreateDefaultDocument() override;
    CString GetInstanceClassName() override;  // "class_RELAYSETUP"
    CString GetRegistryKeyName() override;    // "Korvel"
    void LoadSettings() override;
    void SaveSettings() override;

    // Loads the store into the model (the default is written back only into a store that opened
    // and held no usable link string; a refused file or link string is kept aside first, logged
    // and shown in an error box), rebuilds nothing; the document is not modified. 1.
    BOOL xmlConfigLoad();
    // Encodes the model and writes it to the store; 1 when written (the document is then not
    // modified), 0 when the model does not encode, would not load again, or the store does not
    // open or save. A store that could not be written is logged with its reason; GetFlushFailure
    // says why the last flush failed.
    BOOL Flush();
    const RelaySetup::CFlushFailure& GetFlushFailure() const { return m_FlushFailure; }
    // Flush for a command of the operator: a store that could not be written is also told in an
    // error box with its reason. A model that is not complete is not told here (the status bar
    // shows its failure). Flush's result.
    BOOL StoreConfiguration();
    // <configuration directory>/cockpit.xdb.
    static CString GetXmlDatabasePath();

    CDProxyConfiguration& GetConfiguration() { return m_Configuration; }
    const RelaySetup::CStoredLinks& GetStoredLinks() const { return m_Stored; }
    CImageList& GetTreeImages() { return m_TreeImages; }
    CImageList& GetEventImages() { return m_EventImages; }
    CDoc* GetDocument() const;
    CFrm* GetMainFrame() const;
    CVw* GetView() const;
    BOOL IsRestartRequested() const { return m_Restart; }
    // The main window's rectangle, written to the INI file at exit.
    void RecordWindowPosition(const CZRWndPosition& position)
    {
        m_WindowPosition = position;
        m_PositionRecorded = true;
    }
    const CZRWndPosition& GetWindowPosition() const { return m_WindowPosition; }

    // What the service page needs.
    BOOL IsAdministrator() const override { return m_Administrator; }
    CProxyServiceStateCache& GetServiceState() override { return m_ServiceState; }
    BOOL FlushConfiguration() override { return StoreConfiguration(); }
    RelaySetup::CFalconProxy& GetInProcessProxy() override { return m_Proxy; }
    BOOL IsInProcessProxyRunning() const override { return m_ProxyRunning; }
    void SetInProcessProxyRunning(BOOL running) override { m_ProxyRunning = running; }

    afx_msg void OnFileNewConfig();
    afx_msg void OnConfigReload();
    afx_msg void OnConfigFlush();
    afx_msg void OnFileImport();
    afx_msg void OnFileExport();
    afx_msg void OnAppAbout();
    afx_msg void OnStartService();
    afx_msg void OnUpdateStartService(CCmdUI* item);
    afx_msg void OnStopService();
    afx_msg void OnUpdateStopService(CCmdUI* item);
    afx_msg void OnInstallService();
    afx_msg void OnUpdateInstallService(CCmdUI* item);
    afx_msg void OnUninstallService();
    afx_msg void OnUpdateUninstallService(CCmdUI* item);

protected:
    // Names the process's log application "relaysetup"; a process names it once (a second
    // naming switches logging off).
    virtual void NameLog();
    DECLARE_MESSAGE_MAP()

private:
    static void ReportRefusedStore(const RelaySetup::CStoredLinks& stored);
    // Decodes the text with an empty binding (a failure leaves no port), rebuilds the views.
    void ShowLinkString(const CString& linkString);
    // Rebuilds the views from the model; the document is not modified.
    void RebuildViews();

    CDProxyConfiguration m_Configuration;
    RelaySetup::CFalconProxy m_Proxy;
    BOOL m_ProxyRunning = FALSE;
    CProxyServiceStateCache m_ServiceState;
    BOOL m_Administrator = FALSE;
    BOOL m_Restart = FALSE;
    RelaySetup::CStoredLinks m_Stored;
    RelaySetup::CFlushFailure m_FlushFailure;  // of the last flush that failed
    CImageList m_TreeImages;
    CImageList m_EventImages;
    CZRWndPosition m_WindowPosition;
    bool m_PositionRecorded = false;
};

// The process's application object; null when there is none.
CApp* GetRelaysetupApp();
