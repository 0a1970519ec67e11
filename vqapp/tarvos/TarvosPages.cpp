// The control's page methods, carried out by its page navigation (CPageNavigator), and the
// deletion of the views of the tracker's selection.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

// Forwards the container's page and module selection to the page navigation, and deletes the
// selected views itself. The deletion works on the model's views and modules and then brings the
// window into line with what is left.
LONG CTarvosCtrl::SelectPage(LONG pageID, LONG functID, LONG instID, LONG part, LONG cycle, SHORT bNavigation,
                             LONG security, LONG pageParam)
{
    return m_impl->Pages().SelectPage(pageID, functID, instID, part, cycle, bNavigation, security, pageParam);
}

LONG CTarvosCtrl::ShowDisplayLayer(LONG displayLayer, LONG parameter, LONG securityLevel)
{
    return m_impl->Pages().ShowDisplayLayer(displayLayer, parameter, securityLevel);
}

SHORT CTarvosCtrl::SelectModule(LONG address)
{
    return m_impl->Pages().SelectModule(address);
}

LONG CTarvosCtrl::IsValidPage(LONG pageID, LONG functID, LONG instID, VARIANT_BOOL* validPage)
{
    return m_impl->Pages().IsValidPage(pageID, functID, instID, validPage);
}

SHORT CTarvosCtrl::DeleteSelectedElements()
{
    return m_impl->DeleteSelectedElements();
}

SHORT CTarvosCtrl::CImpl::DeleteSelectedElements()
{
    // There are no arguments to log, hence the null format.
    CInterfaceCallLog call("DeleteSelectedElements", nullptr);
    if (!m_model.Views().IsActive())
        return static_cast<SHORT>(call.Returns(0));
    const int deleted = m_model.Views().DeleteViews(m_model.Modules());
    // Runs after the deletion so that the scroll range is fitted to the remaining views. The
    // repaint comes last and needs a window, whereas the deletion itself also works without one.
    FitViewScroll();
    if (m_control.GetSafeHwnd() != nullptr)
        m_control.Invalidate(TRUE);
    return static_cast<SHORT>(call.Returns(deleted));
}
