// The control object: construction and destruction, its window's creation and destruction, the
// soft keys it fires and what the module objects ask of it.
#include "vqapp/tarvos/TarvosCtrl.h"

#include "vqapp/tarvos/TarvosCtrlImpl.h"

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

CTarvosCtrl::CTarvosCtrl() : m_impl(std::make_unique<CImpl>(*this))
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

    m_impl->Start();
    TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "Leaving ActiveX constructor...");
}

CTarvosCtrl::~CTarvosCtrl()
{
    static constexpr char kFunction[] = "CTarvosCtrl::~CTarvosCtrl";
    const int left = CTarvosInstanceCounter::Decrement();
    TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "*** DESTROYING ACTIVEX OBJECT (still running instances:%d) ***",
                    left);
    if (m_impl->NeedsSwitchOff()) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "EnableActiveX(FALSE) not called! calling in destructor...");
        EnableActiveX(0);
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

// --- what the module objects ask of the control -----------------------------------------------

int CTarvosCtrl::GetValidAccessLevel() const
{
    return m_impl->ValidAccessLevel();
}

void CTarvosCtrl::RemoveModule(CModule* module)
{
    m_impl->RemoveModule(module);
}

CSystemConfiguration* CTarvosCtrl::GetModuleList()
{
    return &m_impl->Modules();
}

// --- the implementation's share ------------------------------------------------------------------

void CTarvosCtrl::CImpl::Start()
{
    if (!tryOpenSysConfigDb())
        m_bStartupError = TRUE;
    Base::CreateBoldGuiFont(&m_fontBold);
    m_model.BuildMenus();
    loadIOSettings(GetIniFilePath().GetString(), m_model.Connection().Settings());
    DeletePrebalancingWeightsFile();
    m_model.Menu().SetCurrent(kMenuMain);
}

bool CTarvosCtrl::CImpl::NeedsSwitchOff()
{
    if (m_parts.Pages().DoNotDisturb())
        TARVOS_CTRL_LOG("CTarvosCtrl::~CTarvosCtrl", kTarvosError,
                        "Current page: %d (please do not destroy the ActiveX control in this state)!",
                        m_parts.Pages().CurrentPage());
    if (!m_model.Connection().IsActive())
        return false;
    if (m_control.GetSafeHwnd() != nullptr)
        return true;
    // Without a window the switch-off cannot run; the channels are closed all the same so that
    // the library does not keep a bus link nobody reads.
    m_model.Connection().CloseChannels();
    return false;
}

void CTarvosCtrl::CImpl::OnCreate()
{
    Notify(m_control.GetSafeHwnd(), kControlTelegrams, Devlink::kAllAddresses);
    m_parts.KeyEvents().RefreshFunctionsKey();
    m_model.Views().CreateTracker();
}

void CTarvosCtrl::CImpl::OnDestroy()
{
    Notify(m_control.GetSafeHwnd(), 0, Devlink::kAllAddresses);
    // A transfer that still runs has no window left to report to.
    m_model.EnvelopeTransfer().Release();
    TARVOS_CTRL_LOG("CTarvosCtrl::OnDestroy", kTarvosDebug, "deleting all visible views...");
    m_model.Modules().DeleteAllViews(0);
}

void CTarvosCtrl::CImpl::RemoveModule(CModule* module)
{
    // The keys of a module that goes away are emptied, so that no press reaches it afterwards.
    const bool ownedKeys = m_model.Softkeys().EmptyKeysOf(module);
    m_model.Modules().RemoveModule(module);
    if (ownedKeys)
        m_model.Menu().Show(0);
    if (m_control.GetSafeHwnd() != nullptr)
        m_control.Invalidate(FALSE);
}
