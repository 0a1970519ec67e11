/*
 * Represents another master for as long as it is heard on the bus. OnCreate subscribes to its
 * state telegrams and starts the watchdog; OnModuleState sets the received flag, which OnTimer
 * checks and clears. A silent period ends in the control's RemoveModule, so this object can be
 * destroyed from inside its own timer handler.
 */
#include "vqapp/tarvos/modules/base/ModuleMaster.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

// One color is enough: an entry that goes offline is removed, not repainted.
constexpr COLORREF kMasterTileColor = 0xFFFFFF;

}  // namespace

BEGIN_MESSAGE_MAP(CModuleMaster, CModule)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
END_MESSAGE_MAP()

CModuleMaster::CModuleMaster(CWnd* parent, int address, const CString& name)
    : CModule(address, 0, 0, name), m_bSpare(0), m_bReceived(0)
{
    // An inherited member, so it cannot stand in the initializer list.
    m_bOnline = 1;
    Create(nullptr, "", WS_CHILD, CRect(0, 0, 65, 19), parent, 1, nullptr);
}

CModuleMaster::~CModuleMaster()
{
    // The window still exists when the watchdog has the object deleted, so it is destroyed here.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

int CModuleMaster::OnCreate(LPCREATESTRUCT create)
{
    if (CModule::OnCreate(create) == -1)
        return -1;
    m_bOnline = 1;
    ::Notify(m_hWnd, Devlink::kNotifyModuleState, m_nAddress);
    SetTimer(kWatchdogTimer, kWatchdogMs);
    return 0;
}

LRESULT CModuleMaster::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const Devlink::CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.FrameType() == ModuleTelegram::kKeepAlive) {
        m_bOnline = 1;
        m_bReceived = 1;
    }
    return 1;
}

void CModuleMaster::OnTimer(UINT_PTR id)
{
    if (id != kWatchdogTimer)
        return;
    if (!m_bReceived && m_bOnline) {
        m_bOnline = 0;
        // Stopped before the removal, while the window and this object still exist.
        KillTimer(kWatchdogTimer);
        if (CTarvosControlInterface* control = GetControl())
            control->RemoveModule(this);  // deletes this object: nothing may follow
        // Leaves before the flag below is cleared, which would write into the deleted object.
        return;
    }
    m_bReceived = 0;
}

void CModuleMaster::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawBackground(&dc, client, kMasterTileColor);
    CFont* oldFont = dc.SelectObject(&m_fontTile);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(4, 2, m_strLabel);
    dc.SelectObject(oldFont);
}
