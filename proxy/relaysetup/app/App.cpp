/*
 * Runs the configurator from start-up to exit and carries out its menu commands. The links being
 * edited live in one model: loading, a new configuration and an import replace its content and
 * redraw the views from it, while Flush goes the other way, encoding the model into the store. The
 * last load or flush is kept in m_Stored and the last failed flush in m_FlushFailure, which the
 * reporting code reads afterwards. The service commands act on the installed service and keep a
 * cached state in step, and that cache decides which service items are enabled.
 */
#include "proxy/relaysetup/app/App.h"

#include "platform/core/LastError.h"
#include "platform/ui/FrameWnd.h"
#include "proxy/relaysetup/app/DlgAbout.h"
#include "proxy/relaysetup/app/Doc.h"
#include "proxy/relaysetup/app/Frm.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/app/RelaysetupLog.h"
#include "proxy/relaysetup/app/RelaysetupPictures.h"
#include "proxy/relaysetup/app/RelaysetupResources.h"
#include "proxy/relaysetup/app/Vw.h"
#include "proxy/relaysetup/model/PrxFile.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"
#include "vqlib/vqbas/util/ZRProfile.h"
#include "vqlib/vqbas/util/gui/ZRDialogRoutines.h"

namespace {

// Each filter is a row of shown text and pattern, separated by bars. Import also offers all files,
// so a configuration kept under another extension can be picked.
constexpr const char* kImportFilter = "Proxy Configuration (*.prx)|*.prx|All Files (*.*)|*.*||";
constexpr const char* kExportFilter = "Proxy Configuration (*.prx)|*.prx";

CString ResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

// The four service commands each have an update handler beside them, because their availability
// depends on rights and on the service's state; the file commands have none here.
BEGIN_MESSAGE_MAP(CApp, CZRApp)
ON_COMMAND(RelaySetup::ID_FILE_NEW_CONFIG, OnFileNewConfig)
ON_COMMAND(RelaySetup::ID_CONFIG_RELOAD, OnConfigReload)
ON_COMMAND(RelaySetup::ID_CONFIG_FLUSH, OnConfigFlush)
ON_COMMAND(RelaySetup::ID_FILE_IMPORT, OnFileImport)
ON_COMMAND(RelaySetup::ID_FILE_EXPORT, OnFileExport)
ON_COMMAND(RelaySetup::ID_APP_ABOUT_BOX, OnAppAbout)
ON_COMMAND(RelaySetup::ID_PROXY_START_SERVICE, OnStartService)
ON_UPDATE_COMMAND_UI(RelaySetup::ID_PROXY_START_SERVICE, OnUpdateStartService)
ON_COMMAND(RelaySetup::ID_PROXY_STOP_SERVICE, OnStopService)
ON_UPDATE_COMMAND_UI(RelaySetup::ID_PROXY_STOP_SERVICE, OnUpdateStopService)
ON_COMMAND(RelaySetup::ID_PROXY_INSTALL, OnInstallService)
ON_UPDATE_COMMAND_UI(RelaySetup::ID_PROXY_INSTALL, OnUpdateInstallService)
ON_COMMAND(RelaySetup::ID_PROXY_UNINSTALL, OnUninstallService)
ON_UPDATE_COMMAND_UI(RelaySetup::ID_PROXY_UNINSTALL, OnUpdateUninstallService)
END_MESSAGE_MAP()

CApp::CApp() : CZRApp("relaysetup")
{
    // The first state of the service, before any window asks for it.
    m_ServiceState.Refresh();
}

CApp::~CApp() = default;

CApp* GetRelaysetupApp()
{
    // The cast also gives null when the application object is of another class, so a caller has to
    // check the result.
    return dynamic_cast<CApp*>(AfxGetApp());
}

CString CApp::GetInstanceClassName()
{
    return "class_RELAYSETUP";
}

CString CApp::GetRegistryKeyName()
{
    return "Korvel";
}

CString CApp::GetXmlDatabasePath()
{
    CString path = GetConfigDirectory();
    // Adds the separator only where it is needed: "/a/b" and "/a/b/" both give "/a/b/cockpit.xdb".
    // An empty directory gets none, which would otherwise turn the name into a path at the file
    // system's root.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path += '/';
    return path + "cockpit.xdb";
}

// A FALSE from here ends the start. HasServiceManagerRights answers 0 when the rights are there,
// hence the comparison that sets the administrator flag.
BOOL CApp::InitInstance()
{
    // Comes first, so that whatever the later steps log already goes under the program's name.
    NameLog();
    m_Configuration.Binding = RelaySetup::CProxyConfigStore::ReadBinding();
    RelaySetup::RegisterRelaysetupResources();
    // The bitmaps are found by resource number, so the registration above must have run. Images
    // are 16 pixels wide, and magenta is the mask colour that is drawn transparent.
    if (!m_TreeImages.Create(RelaySetup::IDB_TREEIMAGES, 16, 0, RGB(255, 0, 255)) ||
        !m_EventImages.Create(RelaySetup::IDB_EVENTIMAGES, 16, 0, RGB(255, 0, 255)))
        return FALSE;
    // The framework's start-up makes the service page, which takes the flag when it is made.
    m_Administrator = HasServiceManagerRights() == 0 ? TRUE : FALSE;
    if (!CZRApp::InitInstance())
        return FALSE;
    // The two calls below use the window without a further check, so a start without one counts as
    // failed.
    if (m_pMainWnd == nullptr)
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

int CApp::ExitInstance()
{
    // The in-process proxy lives inside this program, so it is shut down before the base class
    // takes the application apart.
    if (m_ProxyRunning) {
        m_Proxy.Done();
        m_ProxyRunning = FALSE;
    }
    const int code = CZRApp::ExitInstance();
    // The new instance starts last, after the proxy has stopped and the base class has finished
    // its exit. The exit code was taken before, so a restart does not change it.
    if (m_Restart)
        StartProgramInstance(nullptr);
    return code;
}

void CApp::NameLog()
{
    if (RelaySetup::g_pLogRelaysetup != nullptr)
        RelaySetup::g_pLogRelaysetup->SetApplicationName("relaysetup", 1);
}

bool CApp::CreateDocTemplates()
{
    // The application's template list holds the template by smart pointer, so it is not deleted
    // here. The AfxNew functions are factories for the document, frame and view.
    AddDocTemplate(new CSingleDocTemplate(RelaySetup::IDR_MAINFRAME, &AfxNew<CDoc, CDocument>, &AfxNew<CFrm, CFrameWnd>,
                                          &AfxNew<CVw, CView>));
    return true;
}

bool CApp::CreateDefaultDocument()
{
    // The document must exist before the load: xmlConfigLoad and RebuildViews both skip a missing
    // document without a word, and the views would stay unfilled.
    OnFileNew();
    if (GetDocument() == nullptr)
        return false;
    xmlConfigLoad();
    RebuildViews();
    return true;
}

void CApp::LoadSettings()
{
    CZRProfile profile(GetConfiguratorIniPath(GetConfigDirectory()));
    m_WindowPosition = profile.ReadWindowPosition(CZRWndPosition());
}

void CApp::SaveSettings()
{
    // Without a recorded position, for example after a start that failed before a window was
    // placed, the entry in the INI file stays as it is instead of being overwritten with defaults.
    if (!m_PositionRecorded)
        return;
    const CString path = GetConfiguratorIniPath(GetConfigDirectory());
    CZRProfile profile(path);
    if (!profile.WriteWindowPosition(m_WindowPosition)) {
        // The program is ending: nobody to tell but the log.
        RELAYSETUP_LOG(LOGLEVEL_ERROR, "the window position could not be saved: Cannot write the file '%s': %s",
                       path.GetString(), platform::ErrorText(::GetLastError()).c_str());
    }
}

CDoc* CApp::GetDocument() const
{
    // The first single-document template decides, even when it has no document yet; the result is
    // then null, as it is before OnFileNew.
    for (const auto& docTemplate : GetDocTemplates()) {
        if (auto* single = dynamic_cast<CSingleDocTemplate*>(docTemplate.get()))
            return dynamic_cast<CDoc*>(single->GetOnlyDocument());
    }
    return nullptr;
}

CFrm* CApp::GetMainFrame() const
{
    return dynamic_cast<CFrm*>(m_pMainWnd);
}

CVw* CApp::GetView() const
{
    CFrm* frame = GetMainFrame();
    return frame != nullptr ? dynamic_cast<CVw*>(frame->GetActiveView()) : nullptr;
}

// --- Store -----------------------------------------------------------------------------------------

BOOL CApp::xmlConfigLoad()
{
    // Each load replaces m_Stored as a whole. The same object is handed to Flush later, so it
    // describes the last exchange with the store in either direction.
    m_Stored = RelaySetup::CProxyConfigStore::Load(m_Configuration);
    RELAYSETUP_LOG(LOGLEVEL_DEBUG, "ProxyLinks: %s", m_Stored.m_LinkString.GetString());
    if (m_Stored.Refused())
        ReportRefusedStore(m_Stored);
    // Reading changes nothing; only links the load had to write are a change of the machine.
    if (m_Stored.m_Written)
        RELAYSETUP_LOG(LOGLEVEL_INFO, "links stored: %s", m_Stored.m_LinkString.GetString());
    if (CDoc* document = GetDocument())
        document->SetModified(FALSE);
    // TRUE even for a refused store: that has been reported above, and the editor goes on with the
    // default links.
    return TRUE;
}

void CApp::ReportRefusedStore(const RelaySetup::CStoredLinks& stored)
{
    // Either the whole file was refused or only the link string inside it. A text in
    // m_RefusedStore means the whole file and takes precedence.
    const bool wholeFile = !stored.m_RefusedStore.IsEmpty();
    const CString refused = wholeFile ? stored.m_RefusedStore : stored.m_RefusedLinkString;
    const char* const what = wholeFile ? "The configuration file" : "The stored proxy links";
    // No name for a kept copy means that none could be made. The store is then not overwritten,
    // since the refused content exists nowhere else.
    if (stored.m_KeptAs.empty()) {
        RELAYSETUP_LOG(LOGLEVEL_ERROR, "%s refused: %s; it could not be kept aside and is left as it was",
                       wholeFile ? "configuration file" : "stored link string", refused.GetString());
        ErrorMessageBox("%s could not be read:\n%s\n\nThe store was left as it was; the editor shows the default "
                        "links, which are not stored.",
                        what, refused.GetString());
        return;
    }
    // From here a copy exists, and only the writing of the default links can have gone either way;
    // both the log and the box tell which.
    RELAYSETUP_LOG(LOGLEVEL_ERROR, "%s refused: %s; kept as %s, %s",
                   wholeFile ? "configuration file" : "stored link string", refused.GetString(),
                   stored.m_KeptAs.c_str(),
                   stored.m_DefaultStored ? "the default links are written" : "the default links could not be written");
    ErrorMessageBox("%s could not be read:\n%s\n\nThe configuration file was kept as\n%s\n%s", what,
                    refused.GetString(), stored.m_KeptAs.c_str(),
                    stored.m_DefaultStored ? "and the default links were stored."
                                           : "but the default links could not be stored; the editor shows them.");
}

BOOL CApp::Flush()
{
    if (!RelaySetup::CProxyConfigStore::Flush(m_Configuration, m_Stored, &m_FlushFailure)) {
        // A model that does not encode also fails the flush, but it is a state of editing and not
        // a fault of the store, so it is not logged.
        if (m_FlushFailure.m_StoreFailed)
            RELAYSETUP_LOG(LOGLEVEL_ERROR, "the configuration could not be stored: %s",
                           m_FlushFailure.m_Reason.GetString());
        return FALSE;
    }
    RELAYSETUP_LOG(LOGLEVEL_INFO, "links stored: %s", m_Stored.m_LinkString.GetString());
    if (CDoc* document = GetDocument())
        document->SetModified(FALSE);
    return TRUE;
}

BOOL CApp::StoreConfiguration()
{
    if (Flush())
        return TRUE;
    // Flush has just filled m_FlushFailure, so the reason belongs to this attempt.
    if (m_FlushFailure.m_StoreFailed)
        ErrorMessageBox("The configuration could not be stored:\n%s", m_FlushFailure.m_Reason.GetString());
    return FALSE;
}

void CApp::RebuildViews()
{
    if (CDoc* document = GetDocument()) {
        // A null sender leaves no view out. The modified mark is cleared afterwards, so that a
        // mark set while the views refill does not remain.
        document->UpdateAllViews(nullptr);
        document->SetModified(FALSE);
    }
}

void CApp::ShowLinkString(const CString& linkString)
{
    // A text that does not decode leaves the model without ports.
    m_Configuration.Decode(linkString, CString());
    RebuildViews();
}

// --- "&File" -----------------------------------------------------------------------------------------

void CApp::OnFileNewConfig()
{
    // Any answer but yes leaves the model alone. After a yes only the model changes; the store
    // keeps its links until the next flush.
    if (QuestionYesNoMessageBox(IDNO, "%s",
                                "Creating a new configuration will delete all settings and reset the configuration. "
                                "Are you sure to contniue?") != IDYES)
        return;
    ShowLinkString(CDProxyConfiguration::kDefaultLinkString);
}

void CApp::OnConfigReload()
{
    // Replaces unsaved edits without asking. The load itself does not touch the views, so they are
    // rebuilt separately.
    xmlConfigLoad();
    RebuildViews();
}

void CApp::OnConfigFlush()
{
    StoreConfiguration();
}

void CApp::OnFileImport()
{
    CString path = "*.prx";
    CString extension = "prx";
    // The TRUE asks for a file to open, where the export passes FALSE. Leaving the dialog without
    // a choice changes nothing.
    if (!BrowseForFile(path, extension, kImportFilter, ResourceText(RelaySetup::IDS_IMPORT), TRUE, 0, m_pMainWnd))
        return;
    CString linkString;
    const bool read = RelaySetup::ReadPrxFile(path, linkString) != 0;
    // An unreadable file still replaces the edited links, with the default ones; the message
    // follows once the views show them.
    if (!read)
        linkString = CDProxyConfiguration::kDefaultLinkString;
    ShowLinkString(linkString);
    if (!read)
        InfoMessageBox("%s", ResourceText(RelaySetup::IDS_IMPORT_FAILED).GetString());
}

void CApp::OnFileExport()
{
    CString path = "*.prx";
    CString extension = "prx";
    if (!BrowseForFile(path, extension, kExportFilter, ResourceText(RelaySetup::IDS_EXPORT), FALSE, 0, m_pMainWnd))
        return;
    CString linkString;
    // Encode hands out the binding as well, but only the link string goes into the exported file.
    CString binding;
    // The file is only touched once the model has given its text.
    if (!m_Configuration.Encode(linkString, binding) || !RelaySetup::WritePrxFile(path, linkString))
        InfoMessageBox("%s", ResourceText(RelaySetup::IDS_EXPORT_FAILED).GetString());
}

void CApp::OnAppAbout()
{
    CDlgAbout about;
    about.DoModal();
}

// --- "&Proxy" ----------------------------------------------------------------------------------------

void CApp::OnStartService()
{
    // A store that could not be written is told; the service then starts with what the store holds.
    StoreConfiguration();
    // The cached state is tested first, so a service known to run is not started a second time.
    // After a successful start the cache is set directly, without asking the system again.
    if (m_ServiceState.IsRunning() || !StartProxyService())
        ErrorMessageBox("%s", "Failed to start Service?!");
    else
        m_ServiceState.SetRunning(TRUE);
}

void CApp::OnUpdateStartService(CCmdUI* item)
{
    // The rule is a static function of the service page and takes the in-process proxy into
    // account as well as the rights and the service.
    item->Enable(CProxyServicePage::CanStartService(m_ProxyRunning, m_Administrator, m_ServiceState));
}

void CApp::OnStopService()
{
    // The cache changes only after a stop that succeeded, so a failed one leaves the service shown
    // as running.
    if (m_ServiceState.IsRunning() && StopProxyService())
        m_ServiceState.SetRunning(FALSE);
}

void CApp::OnUpdateStopService(CCmdUI* item)
{
    item->Enable(CProxyServicePage::CanStopService(m_ProxyRunning, m_Administrator, m_ServiceState));
}

void CApp::OnInstallService()
{
    if (!InstallProxyService(TRUE, TRUE, nullptr, nullptr))
        ErrorMessageBox("%s", "Failed to install Service");
    // Read anew after a failure too, so the menu follows the system's real state and not the
    // expected one.
    m_ServiceState.Refresh();
}

void CApp::OnUpdateInstallService(CCmdUI* item)
{
    // Unlike start and stop, installing and uninstalling do not depend on the in-process proxy.
    item->Enable(CProxyServicePage::CanInstallService(m_Administrator, m_ServiceState));
}

void CApp::OnUninstallService()
{
    if (!RemoveProxyService()) {
        ErrorMessageBox("%s", "Failed to delete Service");
    } else if (QuestionYesNoMessageBox(IDYES, "%s",
                                       "The service has been marked for uninstall. For system transaction the "
                                       "configurator has to be restarted. Restart now?") == IDYES) {
        // The flag is only read in ExitInstance, so it must be set before the program is asked to
        // close. The exit command is posted, not sent: this handler finishes, including the
        // refresh below, before the window acts on it.
        m_Restart = TRUE;
        if (m_pMainWnd != nullptr)
            m_pMainWnd->PostMessage(WM_COMMAND, RelaySetup::ID_APP_EXIT_PROGRAM, 0);
    }
    m_ServiceState.Refresh();
}

void CApp::OnUpdateUninstallService(CCmdUI* item)
{
    item->Enable(CProxyServicePage::CanUninstallService(m_Administrator, m_ServiceState));
}
