// The control on the bus: choosing the media of the two channels and switching the control on
// and off (CBusSwitch); the session itself is CBusSession's.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

SHORT CTarvosCtrl::SelectCommMedia(LONG pcAddress, LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2)
{
    return m_impl->BusSwitch().SelectMedium(pcAddress, mediaID, lpszParam1, lpszParam2);
}

SHORT CTarvosCtrl::SelectCommMedia2(LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2)
{
    return m_impl->BusSwitch().SelectMedium2(mediaID, lpszParam1, lpszParam2);
}

LONG CTarvosCtrl::EnableActiveX(SHORT bEnable)
{
    return m_impl->BusSwitch().Enable(bEnable);
}
