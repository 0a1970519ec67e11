// CTarvosPropPage: the control's one property page, "General", for containers that show the
// property pages of their controls. It edits no property; its text names the control's file.
// The page is made by class id through its factory CTarvosPropPageFactory, which the control's
// library serves and registers next to the control (TarvosServer.cpp); the control names the
// page's class id in its page table.
//
// Thread: the container's user-interface thread. Ownership: reference counted as every page
// (COlePropertyPage); the factory is static data of the library.
#pragma once

#include "platform/com/ObjectFactory.h"
#include "platform/com/PropertyPage.h"

class CTarvosPropPage : public COlePropertyPage {
public:
    class CTarvosPropPageFactory : public COleObjectFactory {
    public:
        CTarvosPropPageFactory();
        // Registers the page class under its class id with string 2 as its name, or removes it.
        BOOL UpdateRegistry(BOOL bRegister) override;
    };

    CTarvosPropPage();

    // The page's class id, {554B0135-9A47-4E60-8226-03CAAF6CA0B2}.
    static const CLSID& ClassId();
    static CTarvosPropPageFactory& Factory();

protected:
    // No property is exchanged; only the closing step runs.
    void DoDataExchange(CDataExchange* dx) override;

private:
    // Template 200 and the strings 2 and 200, registered before they are used.
    static void RegisterResources();
};
