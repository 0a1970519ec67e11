// CPageModuleNull: the empty sub-page (dialog 111) that the link item page shows for a port
// selected without a connection. UI thread; owned by the link item page.
#pragma once

#include "platform/ui/PropertySheet.h"

class CPageModuleNull : public CPropertyPage {
public:
    enum { IDD = 111 };
    CPageModuleNull() : CPropertyPage(IDD) {}

protected:
    bool GetPageTemplate(platform::DialogTemplate& pageTemplate) const override;
};
