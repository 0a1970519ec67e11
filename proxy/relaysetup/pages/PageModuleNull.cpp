/*
 * Supplies a blank child dialog of 200 by 90 units, without caption or controls.
 */
#include "proxy/relaysetup/pages/PageModuleNull.h"

bool CPageModuleNull::GetPageTemplate(platform::DialogTemplate& pageTemplate) const
{
    pageTemplate = platform::DialogTemplate{};
    pageTemplate.cx = 200;
    pageTemplate.cy = 90;
    pageTemplate.style = WS_CHILD | DS_CONTROL;
    return true;
}
