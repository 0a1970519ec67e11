// CCockpitDlg: the main window of the control-center program. It hosts the control (through
// CTarvos) above the function-key bar, hands the control its bus settings and language, enables
// it, sinks its events, merges the control's soft keys with the program's own menus on the bar,
// and ends the program. UI thread; created, run and deleted by the application object.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqapp/cockpit/MenuBar.h"
#include "vqapp/cockpit/ProgramSettings.h"
#include "vqapp/cockpit/Tarvos.h"
#include "vqapp/cockpit/WindowWatch.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CAboutDlg;
class CGeneralSettingsDlg;
class CXMLImportDlg;
class CommandLineOptions;
class ICockpitXMLDocument;

class CCockpitDlg : public CDialog {
public:
    static constexpr int kKeys = 8;
    static constexpr int kMenus = 5;
    static constexpr DWORD kNoKey = 0x00001000;

    // Reads the INI file and builds the program menus. `options` outlives the dialog.
    explicit CCockpitDlg(const CommandLineOptions& options, CWnd* parent = nullptr);
    ~CCockpitDlg() override;

    // Registers the dialog templates of the program and the main window's class
    // "CockpitwndClass"; false when that class could not be registered.
    static bool RegisterTemplates();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Autodisable with minimising and hiding, the display's and the power's notifications; then
    // the message map.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void QuitApplication();
    void SelectPageByNumber(int n);
    void UpdateMenuBar();
    void UpdateMenuTexts();
    void ShowOnlineHelp();
    int IsStarted() const { return m_started; }
    // The application's panel-PC flag (marker file "cockpit.pc4"), given before Create; the option
    // /pc4700 sets it too. A panel PC gets the "OSK" key and the on-screen keyboard for passwords.
    void SetPanelPC(int panelPC) { m_panelPC = panelPC; }
    int IsPanelPC() const { return m_panelPC; }
    int IsAutodisable() const { return m_autodisable; }
    // Set once the program was ended (quit, exit key, close, refused password).
    int HasEnded() const { return m_ended; }
    int IsPasswordDialogOpen() const { return m_passwordDialogOpen; }
    int IsExitAllowed() const { return !m_noExit; }
    int IsViewerMode() const { return m_viewerMode; }
    BYTE InitialisationEntered() const { return m_initialisationEntered; }
    // Called once the dialog's window exists (the single-instance guard records it).
    void SetWindowCreatedHandler(std::function<void(CWnd*)> handler) { m_windowCreated = std::move(handler); }
    // The application's key filter: sees key messages before the dialog and the bar.
    void SetKeyFilter(std::function<BOOL(MSG*)> filter) { m_keyFilter = std::move(filter); }
    // The handler of WM_BUTTONEVENT; the general settings dialog feeds its keys through it too.
    void OnButtonEvent(int source, int position, int keyState);
    // Asked for by a confirmed series start-up import, before the dialog ends: the application
    // starts the program again on exit.
    void SetRestartHandler(std::function<void()> handler) { m_restart = std::move(handler); }

    // Series start-up files (function keys "CREATE_SERIES_STARTUP" and
    // "IMPORT_SERIES_STARTUP"): the file dialogs, the program's settings written into the file
    // and read back from it, and the hand-over to the control.
    void CreateSeriesStartupFile();
    void ImportSeriesStartupFile();
    // The import window's answer: 1 import what it ticked (then restart), 0 cancel.
    void OnImportDialogClosed(int confirmed);
    // "M:05", "H:12", ... by the module type; "?:nn" for the types without a letter.
    static CString FormatModuleLabel(int address, int moduleType);
    // The import window's name of a module of the file: the tile label of the bus's module at the
    // address when that has the file's module type (its device's letters, "S6:08"), else the one
    // the module type gives (FormatModuleLabel).
    CString ImportModuleLabel(int address, int moduleType, bool sameTypeOnTheBus);
    CXMLImportDlg* ImportDialog() const { return m_importDlg.get(); }

    // Event sink of the control.
    void OnUpdateSoftkeyList();
    void OnActiveXState(short state);
    void OnNewAccessLevel(LONG accessLevel);
    void OnResetSoftkeyList();
    void OnAddSoftkey(LPCSTR key, LPCSTR caption, LPCSTR icon, LONG position, short visible, short enabled, LONG event);
    void OnDeleteSoftkey(LPCSTR key);
    void OnChangeSoftkey(LPCSTR key, LPCSTR caption, LPCSTR icon, LONG position, short visible, short enabled,
                         LONG event);
    void OnNewLanguageSelected(LPCSTR language);

    // For the application object and tests.
    CTarvos& Control() { return m_tarvos; }
    CMenuBar& MenuBar() { return m_menuBar; }
    const CWindowWatch& Watch() const { return m_watch; }
    const ProgramSettings& Settings() const { return m_settings; }
    DWORD AccessLevel() const { return m_accessLevel; }
    int CurrentMenu() const { return m_currentMenu; }
    int CurrentPage() const { return m_currentPage; }
    // Window positions 1 to 4 (system commands 17 to 20), kept in cockpit.xdb.
    void SaveWindowPosition(int n);
    bool LoadWindowPosition(int n);
    const RECT& WindowPosition(int n) const { return m_windowPositions[static_cast<size_t>(n - 1)]; }
    // The information and general settings windows while open (else nullptr).
    CAboutDlg* InformationDialog() const { return m_aboutDlg.get(); }
    CGeneralSettingsDlg* GeneralSettingsDialog() const { return m_settingsDlg.get(); }
    const CString& ShownCaption(int position) const { return m_shownCaption[static_cast<size_t>(position)]; }
    int ShownEnabled(int position) const { return m_shownEnabled[static_cast<size_t>(position)]; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg LRESULT OnButtonEventMessage(WPARAM wParam, LPARAM lParam);
    // The window watch's tick, or a window command word from another program.
    afx_msg void OnTimer(UINT_PTR id);
    // WM_HOOKEVENT: keys caught while another window has the focus (wParam the virtual key).
    afx_msg LRESULT OnHookEvent(WPARAM wParam, LPARAM lParam);
    // Deletes the child dialogs that were closed (posted, so that none is deleted inside its
    // own handler).
    afx_msg LRESULT OnRetireDialogs(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOpenBus(WPARAM wParam, LPARAM lParam);
    // The control made no window after the initialisation: the box, the log line, exit code 1.
    virtual void OnControlMissing();

private:
    struct ProgramKey {
        DWORD code = kNoKey;
        CString caption;
        CString textKey;  // the language text the caption comes from; empty for icon names and digits
        bool owned = false;
    };

    void ReadIniFile();
    // With autodisable, once started: the control enabled while shown, disabled while not.
    void Autodisable(bool shown);
    // Posts WM_OPENBUS when the first switching on the bus still waits for the window's first paint.
    void PostBusOpening();
    // The first connection report: start level, password and first page.
    void StartAtFirstReport();
    void InitProgramMenus();
    void SetMenuKey(int menu, int position, DWORD code, const char* textKey, const char* literal = nullptr);
    void SetPageGroupKeys();
    void RunCommand(DWORD command);
    void SelectCommMedia();
    void EndProgram();
    void OpenInformationDialog();
    void OpenGeneralSettingsDialog();
    // Applies the general settings window's values (its change flags) and writes the INI file.
    void ApplyGeneralSettings();
    // Closes the window now and deletes its object from the message loop.
    void RetireDialog(std::unique_ptr<CDialog> dialog);
    void AddSystemMenuEntries();
    long Security() const;

    const CommandLineOptions& m_options;
    CWindowWatch m_watch{*this, m_options};
    CTarvos m_tarvos;
    CMenuBar m_menuBar;
    ProgramSettings m_settings;
    int m_menuBarShown = 1;
    int m_autodisable = 0;
    int m_closeOnHide = 0;
    int m_started = 0;
    int m_ended = 0;
    // The control's first switching on the bus: asked for at the initialisation, posted at the
    // window's first paint (or its hiding before one), done at WM_OPENBUS.
    enum class BusOpening { kNone, kWaitingForPaint, kPosted };
    BusOpening m_busOpening = BusOpening::kNone;
    int m_languageDatabaseFailed = 0;
    int m_noExit = 0;
    int m_passwordDialogOpen = 0;
    int m_pageGroup = 0;
    int m_viewerMode = 0;
    int m_panelPC = 0;
    int m_currentPage = 1;
    BYTE m_initialisationEntered = 0;
    DWORD m_accessLevel = 0x03000000;  // top byte: 0 observer to 3 administrator
    int m_barHeight = 45;              // pixels
    int m_currentMenu = 0;
    std::array<CString, kKeys> m_controlCaption;
    std::array<int, kKeys> m_controlEnabled{};
    std::array<std::array<ProgramKey, kKeys>, kMenus> m_menus;
    std::array<CString, kKeys> m_shownCaption;
    std::array<DWORD, kKeys> m_shownCode{};
    std::array<bool, kKeys> m_shownOwned{};
    std::array<int, kKeys> m_shownEnabled{};
    std::function<void(CWnd*)> m_windowCreated;
    std::function<BOOL(MSG*)> m_keyFilter;
    std::array<RECT, 4> m_windowPositions{};  // screen pixels
    CRect m_initialRect;                      // the window at initialisation, screen pixels
    std::unique_ptr<CAboutDlg> m_aboutDlg;
    std::unique_ptr<CGeneralSettingsDlg> m_settingsDlg;
    std::unique_ptr<ICockpitXMLDocument> m_importDocument;  // from the chosen file until the import ends
    std::unique_ptr<CXMLImportDlg> m_importDlg;
    std::function<void()> m_restart;
    std::vector<std::unique_ptr<CDialog>> m_retired;
};
