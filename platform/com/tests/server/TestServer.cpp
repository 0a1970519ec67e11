// A small server library for the tests of registration and creation: a counter object (a plain
// automation object) registered with a ProgID and a type library.
#include "TestServerIds.h"

#include "platform/com/DispatchObject.h"
#include "platform/com/Server.h"

namespace {

LONG g_counters = 0;

class CCounter final : public platform::com::DispatchObject {
public:
    CCounter();
    LONG Add(SHORT a, LONG b) { return a + b; }
    LONG Instance() { return m_instance; }

private:
    LONG m_instance = ++g_counters;
};

const platform::com::DispatchTable<CCounter> kCounterTable(comtest::kCounterIid, "_DCounter",
                                                            {
                                                                platform::com::Method<&CCounter::Add>(comtest::kCounterAdd, "Add"),
                                                                platform::com::Method<&CCounter::Instance>(comtest::kCounterInstance, "Instance"),
                                                            });

CCounter::CCounter() { BindDispatch(kCounterTable.Bind(this)); }

const platform::com::TypeLibrary kLibrary({comtest::kTypeLibId, 1, 0, 1033, "ComTestLib", "test server library", "comtest.hlp"},
                                          {&kCounterTable},
                                          {{comtest::kCounterClsid, "Counter", "test counter", &kCounterTable, nullptr}});

const platform::com::ServerModule g_server(&kLibrary,
                                           {
                                               {{comtest::kCounterClsid, comtest::kCounterProgId, "Test Counter", "Apartment", 0, false},
                                                &platform::com::CreateObject<CCounter>},
                                           });

}  // namespace

PLATFORM_COM_SERVER_EXPORTS(g_server)
