/*
 * Keeps a tile alive for a module known only by its bus address. Constructing it creates the tile
 * window, and OnCreate subscribes to the module's state telegrams and starts the watchdog. From
 * then on OnModuleState sets the received flag, and OnTimer reads and clears it, so the two share
 * the online state that OnPaint turns into the background color.
 */
#include "vqapp/tarvos/modules/base/ModuleDummy.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

BEGIN_MESSAGE_MAP(CModuleDummy, CModule)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_CREATE()
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
END_MESSAGE_MAP()

CModuleDummy::CModuleDummy(CWnd* parent, int address, const CString& name)
    : CModule(address, 0, 0, name), m_bTileOnline(0), m_bSpare(0), m_bReceived(0)
{
    Create(nullptr, "", WS_CHILD, CRect(0, 0, 65, 19), parent, 1, nullptr);
}

CModuleDummy::~CModuleDummy()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

int CModuleDummy::OnCreate(LPCREATESTRUCT create)
{
    if (CModule::OnCreate(create) == -1)
        return -1;
    ::Notify(m_hWnd, Devlink::kNotifyModuleState, m_nAddress);
    SetTimer(kWatchdogTimer, kWatchdogMs);
    // Create runs this handler inside the constructor, so the tile starts online; the
    // identification request needs a lapse first.
    m_bTileOnline = 1;
    return 0;
}

LRESULT CModuleDummy::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const Devlink::CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.FrameType() == ModuleTelegram::kKeepAlive) {
        // Asks only on the change from offline to online, not with every telegram.
        if (!m_bTileOnline) {
            m_bTileOnline = 1;
            Invalidate(FALSE);
            const BYTE data[] = {ModuleTelegram::kIdentification};
            ::SendData(ModuleTelegram::kConfiguration, m_nAddress, data, 1);
        }
        m_bReceived = 1;
    }
    return 1;
}

void CModuleDummy::OnTimer(UINT_PTR id)
{
    if (id != kWatchdogTimer)
        return;
    // Needs a whole period without a telegram: with the last one 100 ms after a tick, the tile
    // goes offline 4900 ms later.
    if (!m_bReceived && m_bTileOnline) {
        m_bTileOnline = 0;
        Invalidate(FALSE);
    }
    m_bReceived = 0;
}

void CModuleDummy::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawBackground(&dc, client, m_bTileOnline ? m_clrOnline : m_clrOffline);
    CFont* oldFont = dc.SelectObject(&m_fontTile);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(4, 2, m_strLabel);
    dc.SelectObject(oldFont);
}
