// What the parts working on the control's window ask of it, carried out on the window.
#include "vqapp/tarvos/ControlWindowHost.h"

#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"

void CControlWindowHost::InvalidateControl(bool erase)
{
    m_window.Invalidate(erase ? TRUE : FALSE);
}

void CControlWindowHost::RepaintControlNow()
{
    m_window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CControlWindowHost::MessageToOperator(const char* text, const char* caption, UINT type)
{
    m_window.MessageBox(text, caption, type);
}
