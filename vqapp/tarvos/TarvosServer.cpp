// The type library and the server module of the control's library, and the control's page table.
#include "vqapp/tarvos/TarvosServer.h"

#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosIds.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/TarvosPropPage.h"

// The control's one property page.
BEGIN_PROPPAGEIDS(CTarvosCtrl, 1)
PROPPAGEID(CTarvosPropPage::ClassId())
END_PROPPAGEIDS(CTarvosCtrl)

const platform::com::TypeLibrary& TarvosTypeLibrary()
{
    using platform::com::TypeLibrary;
    // Built at the first call and shared afterwards; C++ guarantees that concurrent first calls
    // construct it once. Both interfaces appear twice: in the library's list and again in the
    // class entry, which ties them to the control. An interface added to one place only would
    // leave the two out of step.
    static const TypeLibrary library(
        TypeLibrary::Attributes{platform::GuidFromString(kTarvosTypeLibId).value_or(GUID_NULL), kTarvosTypeLibMajor,
                                kTarvosTypeLibMinor, kTarvosTypeLibLocale, "TarvosLib", kTarvosTypeLibHelpString,
                                kTarvosHelpFile},
        {&TarvosDispatchInterface(), &TarvosEventInterface()},
        {platform::com::ClassInfo{TarvosClassId(), "Tarvos", kTarvosTypeName, &TarvosDispatchInterface(),
                                  &TarvosEventInterface()}});
    return library;
}

const platform::com::ServerModule& TarvosServerModule()
{
    using platform::com::ServerModule;
    // Receives the address of the type library function, not its result, so this line does not
    // itself build the library. The control is listed with its creating function, whereas the
    // property page comes as a ready factory, whose static object is made here if nothing asked
    // for it earlier.
    static const ServerModule server(&TarvosTypeLibrary(),
                                     {ServerModule::Class{{TarvosClassId(), kTarvosProgId, kTarvosTypeName,
                                                           kTarvosThreadingModel, kTarvosMiscStatus, true},
                                                          &platform::com::CreateObject<CTarvosCtrl>}},
                                     {&CTarvosPropPage::Factory()});
    return server;
}
