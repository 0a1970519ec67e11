// The control object: construction and destruction, its window's creation and destruction, the
// soft keys it fires and what the module objects ask of it.
#include "vqapp/tarvos/TarvosCtrl.h"

#include "vqapp/tarvos/TarvosCtrlHost.h"

#include "vqapp/tarvos/SysConfigDb.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/TarvosServer.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/TarvosContextMenu.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <cfenv>

namespace {

// Telegrams the control window receives: connection reports, module state telegrams, set and
// identification telegrams.
constexpr DWORD kControlTelegrams = 0x91u;

// Masks the invalid-operation exception of the thread's floating point; false when it is still
// unmasked afterwards.
bool MaskInvalidOperation()
{
    fedisableexcept(FE_INVALID);
    return (fegetexcept() & FE_INVALID) == 0;
}

// The control's events for its soft keys, each logged as the control fires it.
class CControlSoftkeyEvents final : public CSoftkeyEvents {
public:
    explicit CControlSoftkeyEvents(CTarvosCtrl& control) : m_control(control) {}

    void ResetSoftkeyList() override
    {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireResetSoftkeyList()");
        m_control.FireResetSoftkeyList();
    }

    void AddSoftkey(const char* keyId, const char* caption, const char* iconName, LONG position, SHORT visible,
                    SHORT enable, LONG eventId) override
    {
        if (iconName != nullptr)
            TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireAddSoftkey(%s, , %s, %d, %d, %d, %d)", keyId,
                            iconName, static_cast<int>(position), static_cast<int>(visible), static_cast<int>(enable),
                            static_cast<int>(eventId));
        else
            TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireAddSoftkey(%s, %s, NULL, %d, %d, %d, %d)", keyId,
                            caption, static_cast<int>(position), static_cast<int>(visible), static_cast<int>(enable),
                            static_cast<int>(eventId));
        m_control.FireAddSoftkey(keyId, caption, iconName, position, visible, enable, eventId);
    }

    void UpdateSoftkeyList() override
    {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireUpdateSoftkeyList()");
        m_control.FireUpdateSoftkeyList();
    }

private:
    static constexpr char kFunction[] = "CTarvosCtrl::ShowMenu";
    CTarvosCtrl& m_control;
};

}  // namespace

BEGIN_MESSAGE_MAP(CTarvosCtrl, COleControl)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_DEVICE_CONNECTION, OnConnect)
ON_MESSAGE(WM_SELECTMODULEPAGE, OnSelectModulePage)
ON_MESSAGE(WM_SETHELPCONTEXT, OnSetHelpContext)
ON_MESSAGE(WM_ADDRESSCONFLICT, OnAddressConflict)
ON_MESSAGE(WM_MODULECHANGED, OnModuleChanged)
ON_MESSAGE(WM_ENABLEBUTTONS, OnEnableButtons)
ON_MESSAGE(WM_ENABLEBUTTONSEX, OnEnableButtonsEx)
ON_MESSAGE(WM_SETPREBALMENU, OnSetPrebalMenu)
ON_MESSAGE(WM_SETQ5MENU, OnSetQ5Menu)
ON_MESSAGE(WM_PREBALSTATECHANGED, OnPrebalStateChanged)
ON_MESSAGE(WM_DISPLAYLAYERLOADED, OnDisplayLayerLoaded)
ON_MESSAGE(WM_DONOTDISTURB, OnDoNotDisturb)
ON_MESSAGE(WM_PREBALTERMINATE, OnPrebalTerminate)
ON_MESSAGE(WM_SETGAGINGMENU, OnSetGagingMenu)
ON_MESSAGE(WM_COMMONAE_ENVELOPE_RECEIVED, OnCommonAEEnvelopeReceived)
ON_MESSAGE(WM_COMMONAE_ENVELOPE_SENT, OnCommonAEEnvelopeSent)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_SETCURSOR()
ON_COMMAND_RANGE(kContextPage1, kContextPage6, OnContextPage)
ON_COMMAND_RANGE(kContextPage7, kContextPage20, OnContextPage)
ON_COMMAND(kContextAlignRaster, OnAlignRaster)
ON_COMMAND(kContextRearrange, OnRearrangeViews)
ON_COMMAND(kContextDeleteSelectedViews, OnDeleteSelectedViews)
ON_COMMAND(kContextDeleteAllViews, OnDeleteAllViews)
ON_COMMAND(kContextPrintContent, OnPrintContent)
ON_COMMAND(kContextPrintSelected, OnPrintSelected)
ON_COMMAND(kContextExportData, OnExport)
END_MESSAGE_MAP()

int CTarvosCtrl::GetInstanceCount()
{
    return CTarvosInstanceCounter::Count();
}

CTarvosCtrl::CTarvosCtrl()
    : m_host(std::make_unique<CHost>(*this)), m_gagingKeys(*m_host, m_softkeys, m_systemConfiguration),
      m_nc(*m_host, m_access), m_userFunctions(*m_host, m_softkeys, m_systemConfiguration),
      m_keyEvents(*m_host, m_softkeys, m_access, m_systemConfiguration, m_userFunctions)
{
    static constexpr char kFunction[] = "CTarvosCtrl::CTarvosCtrl";
    if (!MaskInvalidOperation()) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "fp handling differs by return type");
        MaskInvalidOperation();
    }
    InitializeIIDs(TarvosDispatchInterface().Bind(this), TarvosEventInterface(), &TarvosTypeLibrary());

    const int instances = CTarvosInstanceCounter::Increment();
    if (instances > 1)
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "New Instance started (number of current Instances: %d)", instances);
    else
        TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "*** CREATING ACTIVEX OBJECT ***");

    if (!tryOpenSysConfigDb())
        m_bStartupError = TRUE;
    Base::CreateBoldGuiFont(&m_fontBold);
    m_softkeys.Menus().Build();
    loadIOSettings(GetIniFilePath().GetString(), m_connection.Settings());
    DeletePrebalancingWeightsFile();
    SetCurrentMenu(kMenuMain);
    TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "Leaving ActiveX constructor...");
}

CTarvosCtrl::~CTarvosCtrl()
{
    static constexpr char kFunction[] = "CTarvosCtrl::~CTarvosCtrl";
    const int left = CTarvosInstanceCounter::Decrement();
    TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "*** DESTROYING ACTIVEX OBJECT (still running instances:%d) ***",
                    left);
    if (m_bDoNotDisturb)
        TARVOS_CTRL_LOG(kFunction, kTarvosError,
                        "Current page: %d (please do not destroy the ActiveX control in this state)!", m_nCurrentPage);
    if (m_connection.IsActive() && GetSafeHwnd() != nullptr) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "EnableActiveX(FALSE) not called! calling in destructor...");
        EnableActiveX(0);
    } else if (m_connection.IsActive()) {
        // Without a window the switch-off cannot run; the channels are closed all the same so
        // that the library does not keep a bus link nobody reads.
        m_connection.CloseChannels();
    }

    // Views placed on screen 0 never outlive the control.
    MDB_DeleteViews(0, -1, static_cast<_ModuleType_>(0));
    if (left == 0)
        MDB_Close(kSysConfigDataSource);
    DeletePrebalancingWeightsFile();
    TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "Leaving ActiveX destructor...");
}

BOOL CTarvosCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle |= WS_EX_CONTROLPARENT;
    cs.style |= WS_CLIPCHILDREN;
    return COleControl::PreCreateWindow(cs);
}

int CTarvosCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    Notify(GetSafeHwnd(), kControlTelegrams, Devlink::kAllAddresses);
    m_keyEvents.RefreshFunctionsKey();
    m_views.CreateTracker();
    return 0;
}

void CTarvosCtrl::OnDestroy()
{
    CWnd::OnDestroy();
    Notify(GetSafeHwnd(), 0, Devlink::kAllAddresses);
    // A transfer that still runs has no window left to report to.
    m_envelopeTransfer.Release();
    TARVOS_CTRL_LOG("CTarvosCtrl::OnDestroy", kTarvosDebug, "deleting all visible views...");
    m_systemConfiguration.DeleteAllViews(0);
}

BOOL CTarvosCtrl::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;  // OnDraw covers the whole client area
}

// --- soft keys ---------------------------------------------------------------------------------

void CTarvosCtrl::SetCurrentMenu(int menu)
{
    m_softkeys.SetCurrentMenu(menu);
}

void CTarvosCtrl::ShowMenu(int force)
{
    CControlSoftkeyEvents events(*this);
    m_softkeys.Show(force, m_access.Level(), events);
}

// --- what the module objects ask of the control -----------------------------------------------

int CTarvosCtrl::GetValidAccessLevel() const
{
    return m_access.ValidLevel();
}

void CTarvosCtrl::RemoveModule(CModule* module)
{
    // The keys of a module that goes away are emptied, so that no press reaches it afterwards.
    const bool ownedKeys = m_softkeys.EmptyKeysOf(module);
    m_systemConfiguration.RemoveModule(module);
    if (ownedKeys)
        ShowMenu(0);
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}
