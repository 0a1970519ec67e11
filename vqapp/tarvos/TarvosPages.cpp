// The control's page methods, carried out by its page navigation (CPageNavigator), and the
// deletion of the views of the tracker's selection.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlParts.h"

LONG CTarvosCtrl::SelectPage(LONG pageID, LONG functID, LONG instID, LONG part, LONG cycle, SHORT bNavigation,
                             LONG security, LONG pageParam)
{
    return m_parts->m_pages.SelectPage(pageID, functID, instID, part, cycle, bNavigation, security, pageParam);
}

LONG CTarvosCtrl::ShowDisplayLayer(LONG displayLayer, LONG parameter, LONG securityLevel)
{
    return m_parts->m_pages.ShowDisplayLayer(displayLayer, parameter, securityLevel);
}

SHORT CTarvosCtrl::SelectModule(LONG address)
{
    return m_parts->m_pages.SelectModule(address);
}

LONG CTarvosCtrl::IsValidPage(LONG pageID, LONG functID, LONG instID, VARIANT_BOOL* validPage)
{
    return m_parts->m_pages.IsValidPage(pageID, functID, instID, validPage);
}

SHORT CTarvosCtrl::DeleteSelectedElements()
{
    CInterfaceCallLog call("DeleteSelectedElements", nullptr);
    if (!m_parts->m_views.IsActive())
        return static_cast<SHORT>(call.Returns(0));
    const int deleted = m_parts->m_views.DeleteViews(m_parts->m_systemConfiguration);
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
    return static_cast<SHORT>(call.Returns(deleted));
}
