// The control object: construction and destruction, its window's creation and destruction, the
// soft keys it fires and what the module objects ask of it.
#include "vqapp/tarvos/TarvosCtrl.h"

#include "vqapp/tarvos/TarvosCtrlHost.h"
#include "vqapp/tarvos/TarvosCtrlParts.h"

#include "vqapp/tarvos/SysConfigDb.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/TarvosServer.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRPath.h"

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

// Removes the pre-balancing weight-position file unless the configuration store keeps it
// ("DeletePrebalancingWeightsFile" 0); at construction and destruction.
void DeletePrebalancingWeightsFile()
{
    CVQXMLConfig store;
    if (store.Open() && store.GetInt("system_4700", "DeletePrebalancingWeightsFile", 1) == 0)
        return;  // the pre-balancing pages keep their weight positions
    const CString path = GetPreBalancingTempFilePath();
    if (CZRPath::FileExists(path.GetString()))
        CZRPath::DeleteFile(path.GetString());  // a file that cannot go is left to the next start
}

}  // namespace

BEGIN_MESSAGE_MAP(CTarvosCtrl, COleControl)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

CTarvosCtrl::CTarvosCtrl() : m_host(std::make_unique<CHost>(*this)), m_parts(std::make_unique<CParts>(*this, *m_host))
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
        m_parts->m_bStartupError = TRUE;
    Base::CreateBoldGuiFont(&m_parts->m_fontBold);
    m_parts->m_softkeys.Menus().Build();
    loadIOSettings(GetIniFilePath().GetString(), m_parts->m_connection.Settings());
    DeletePrebalancingWeightsFile();
    m_parts->m_menu.SetCurrent(kMenuMain);
    TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "Leaving ActiveX constructor...");
}

CTarvosCtrl::~CTarvosCtrl()
{
    static constexpr char kFunction[] = "CTarvosCtrl::~CTarvosCtrl";
    const int left = CTarvosInstanceCounter::Decrement();
    TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "*** DESTROYING ACTIVEX OBJECT (still running instances:%d) ***",
                    left);
    if (m_parts->m_pages.DoNotDisturb())
        TARVOS_CTRL_LOG(kFunction, kTarvosError,
                        "Current page: %d (please do not destroy the ActiveX control in this state)!",
                        m_parts->m_pages.CurrentPage());
    if (m_parts->m_connection.IsActive() && GetSafeHwnd() != nullptr) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "EnableActiveX(FALSE) not called! calling in destructor...");
        EnableActiveX(0);
    } else if (m_parts->m_connection.IsActive()) {
        // Without a window the switch-off cannot run; the channels are closed all the same so
        // that the library does not keep a bus link nobody reads.
        m_parts->m_connection.CloseChannels();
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
    m_parts->m_keyEvents.RefreshFunctionsKey();
    m_parts->m_views.CreateTracker();
    return 0;
}

void CTarvosCtrl::OnDestroy()
{
    CWnd::OnDestroy();
    Notify(GetSafeHwnd(), 0, Devlink::kAllAddresses);
    // A transfer that still runs has no window left to report to.
    m_parts->m_envelopeTransfer.Release();
    TARVOS_CTRL_LOG("CTarvosCtrl::OnDestroy", kTarvosDebug, "deleting all visible views...");
    m_parts->m_systemConfiguration.DeleteAllViews(0);
}

BOOL CTarvosCtrl::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;  // OnDraw covers the whole client area
}

// --- what the module objects ask of the control -----------------------------------------------

int CTarvosCtrl::GetValidAccessLevel() const
{
    return m_parts->m_access.ValidLevel();
}

void CTarvosCtrl::RemoveModule(CModule* module)
{
    // The keys of a module that goes away are emptied, so that no press reaches it afterwards.
    const bool ownedKeys = m_parts->m_softkeys.EmptyKeysOf(module);
    m_parts->m_systemConfiguration.RemoveModule(module);
    if (ownedKeys)
        m_parts->m_menu.Show(0);
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

CSystemConfiguration* CTarvosCtrl::GetModuleList()
{
    return &m_parts->m_systemConfiguration;
}
