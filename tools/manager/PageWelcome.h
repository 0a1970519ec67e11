// CPageWelcome: the page of the welcome group: a greeting with links to the other groups, to
// the event viewer, the proxy configurator and the device configurator, and to leaving the
// manager.
// UI thread; owned by the view.
#pragma once

#include "tools/manager/ManagerPage.h"

class CPageWelcome : public CManagerPage {
public:
    CPageWelcome();
    ~CPageWelcome() override;

protected:
    void OnLinkClicked(const CString& target) override;
};
