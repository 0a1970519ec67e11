// CPageComDriver ("Serial Driver Validation", dialog 112): the verdict on the installed serial
// driver of the USB serial adapters ("COMPORT_BUGGY_TXT" for a version known to be faulty, else
// "COMPORT_BUGGY_TOK") with the version strings of its file when they can be read. Text only;
// built once when the page is made.
//
// UI thread. Belongs to the view.
#pragma once

#include "platform/core/Collections.h"
#include "tools/manager/ManagerPage.h"

class CPageComDriver : public CManagerPage {
public:
    CPageComDriver();
    ~CPageComDriver() override;

    // Registers the page's dialog (the constructor does it).
    static void RegisterTemplate();

    // The section of the driver's state and its tokens: "~FTDI_VERSION~" = "FTDI_VERSION" with
    // "VER_C", "VER_D", "VER_F", "VER_P" and "VER_V" (company, description, file version,
    // product name and version) when the driver's version could be read, else "~FTDI_VERSION~"
    // empty.
    static const char* GetDriverState(CMapStringToString& tokens);

protected:
    // ShowDriverState.
    void ShowPage() override;
};
