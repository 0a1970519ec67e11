// The soft keys as the container sees them: presses through IDispatch, the key events caught by a
// sink on _DTarvosEvents, the access levels, and module-owned keys reaching a module that records
// its key calls.
#include "ControlTestAccess.h"
#include "TarvosTestSupport.h"

#include "SimModule.h"
#include "platform/com/Bstr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Event = std::vector<std::string>;  // name, then the arguments first first

// Expected captions are looked up by their text id in the same lexicon the control uses, so the
// comparisons do not depend on the language in use.
std::string Text(const char* textId)
{
    return GetText(textId).GetString();
}

// A container's sink that keeps each event with its arguments as text ("NULL" for a null string).
class KeySink : public platform::com::UnknownObject<IDispatch> {
public:
    std::vector<Event> events;

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    // The control fires its events by dispatch id through Invoke, so the sink needs neither type
    // information nor a lookup of names.
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        Event event{Name(id)};
        // COM passes the arguments last first. Counting down from cArgs puts them back into the
        // declared order: with three arguments the indexes read are 2, 1, 0.
        for (UINT i = params->cArgs; i > 0; --i) {
            const VARIANT& v = params->rgvarg[i - 1];
            // A null string is kept apart from an empty one because a text key is fired with a
            // null icon name. A type that is neither a string nor a short is read as a long.
            if (v.vt == VT_BSTR)
                event.push_back(v.bstrVal == nullptr ? "NULL" : platform::BstrToUtf8(v.bstrVal));
            else if (v.vt == VT_I2)
                event.push_back(std::to_string(v.iVal));
            else
                event.push_back(std::to_string(v.lVal));
        }
        events.push_back(event);
        return S_OK;
    }

private:
    // An id without a name here becomes its number, so an unexpected event still lands in the list
    // and makes a comparison fail.
    static std::string Name(DISPID id)
    {
        switch (id) {
        case eventResetSoftkeyList:
            return "Reset";
        case eventAddSoftkey:
            return "Add";
        case eventUpdateSoftkeyList:
            return "Update";
        case eventNewAccessLevel:
            return "NewAccessLevel";
        default:
            return std::to_string(id);
        }
    }
    // The sink answers to the event interface's own id as well as to IDispatch, with the same
    // pointer, because a connection point asks a sink for the interface it fires on.
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, TarvosEventsIid()) ? static_cast<IDispatch*>(this)
                                                                                    : nullptr;
    }
};

// A module that owns some keys and records every key call it receives.
class KeyModule : public CModule {
public:
    KeyModule(int address, int type, std::vector<int> ownedKeys)
        : CModule(address, type, type, CString("test")), m_ownedKeys(std::move(ownedKeys))
    {
    }

    std::vector<std::string> calls;
    CString caption{"Weigh"};

    // The menu number is only recorded. The keys filled in are the same for each menu, so a test
    // can tell the module's keys from those the control lays over them.
    void SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners) override
    {
        calls.push_back("SetCurrentMenu " + std::to_string(menu));
        Fill(codes, captions, owners);
    }
    void GetMenu(int* codes, CString* captions, CModule** owners) override
    {
        calls.push_back("GetMenu");
        Fill(codes, captions, owners);
    }
    void ProcessEvent(short execState, int event, short softkeyState) override
    {
        calls.push_back("ProcessEvent " + std::to_string(execState) + " " + std::to_string(event) + " " +
                        std::to_string(softkeyState));
    }
    void OnEnableButtons(int flags, int variant) override
    {
        calls.push_back("OnEnableButtons " + std::to_string(flags) + " " + std::to_string(variant));
    }

private:
    // Key k gets the code 0x120 + k; key 6 is an icon shown disabled.
    void Fill(int* codes, CString* captions, CModule** owners)
    {
        // Only owned keys are written; the others keep what the control put there. Key 0 gets code
        // 0x120, which is the 288 seen in the recorded ProcessEvent calls.
        for (int key : m_ownedKeys) {
            codes[key] = 0x120 + key;
            captions[key] = caption;
            if (key == 6) {
                // The disabled bit also changes the icon that is fired: "IDI_SBA2" goes out as
                // "IDI_SBA2X.ico" with enable 0, where an enabled key would have no X.
                codes[key] |= kSoftkeyDisabledBit;
                captions[key] = "IDI_SBA2";
            }
            // The owner entry sends a press of the key to this module. A key without an owner is
            // the control's own.
            owners[key] = this;
        }
    }

    std::vector<int> m_ownedKeys;
};

// Gives each test a control with a window and a sink connected to its events. Calls go in through
// IDispatch as a container makes them, and what the control fires is read with Take.
class SoftkeyTest : public kvtest::TarvosTest {
protected:
    void SetUp() override
    {
        kvtest::TarvosTest::SetUp();
        HWND window = nullptr;
        ASSERT_EQ(
            m_control->CreateControlWindow(m_container.GetSafeHwnd(), CRect(0, 0, 400, 150), 1, WS_VISIBLE, &window),
            S_OK);
        IConnectionPointContainer* container = nullptr;
        ASSERT_EQ(m_control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(TarvosEventsIid(), &m_point), S_OK);
        // The container interface was needed only to find the connection point, which holds a
        // reference of its own that TearDown gives back.
        container->Release();
        m_sink = new KeySink;
        ASSERT_EQ(m_point->Advise(m_sink, &m_cookie), S_OK);
    }
    void TearDown() override
    {
        // SetUp can stop at a failed assertion, so the point and the sink may still be null here.
        // The sink is disconnected before the fixture's own reference to it is released.
        if (m_point != nullptr) {
            m_point->Unadvise(m_cookie);
            m_point->Release();
        }
        if (m_sink != nullptr)
            m_sink->Release();
        kvtest::TarvosTest::TearDown();
    }

    // The events fired since the last call.
    std::vector<Event> Take()
    {
        // The swap also empties the sink's list. Tests call Take with the result unused to drop
        // the events of their preparation.
        std::vector<Event> events;
        events.swap(m_sink->events);
        return events;
    }
    // The arguments are given in declared order. A failed call is reported without ending the
    // test, and the result is read as a short or as a long by its type.
    long Call(DISPID id, std::vector<VARIANT> arguments)
    {
        VARIANT result;
        EXPECT_EQ(kvtest::InvokeMember(m_control.Dispatch(), id, std::move(arguments), &result), S_OK);
        return result.vt == VT_I2 ? result.iVal : result.lVal;
    }
    long Press(SHORT execState, LONG key, SHORT softkeyState)
    {
        return Call(1,
                    {kvtest::ShortArgument(execState), kvtest::LongArgument(key), kvtest::ShortArgument(softkeyState)});
    }
    // Up is the release and Down the press of a key. A module receives them as ProcessEvent with a
    // last argument of 0 or 1.
    long Up(LONG key) { return Call(9, {kvtest::LongArgument(key)}); }
    long Down(LONG key) { return Call(10, {kvtest::LongArgument(key)}); }

    // A module of the list, selected, owning `keys`.
    KeyModule* AddSelectedModule(int type, std::vector<int> keys)
    {
        // The module goes into the control's list and is not deleted here; tests do not use the
        // pointer after RemoveModule. It has to be selected, because the menu and button messages
        // go to the selected module.
        auto* module = new KeyModule(5, type, std::move(keys));
        m_control->GetModuleList()->AddModule(module);
        module->m_bSelected = 1;
        return module;
    }

    // The expected event of a shown key. The position counts from 1 while the key and its event id
    // count from 0, so key 5 gives "5", caption, icon, "6", "1", enable, "5".
    static Event Add(int key, const std::string& caption, const std::string& icon, int enable)
    {
        return {"Add",
                std::to_string(key),
                caption,
                icon,
                std::to_string(key + 1),
                "1",
                std::to_string(enable),
                std::to_string(key)};
    }

    // Declared before the control, so it is destroyed after it: the parent window outlives the
    // control window made in it.
    kvtest::CContainerWindow m_container;
    kvtest::ControlHolder m_control;
    IConnectionPoint* m_point = nullptr;
    KeySink* m_sink = nullptr;
    DWORD m_cookie = 0;
};

const Event kReset{"Reset"};
const Event kUpdate{"Update"};

TEST_F(SoftkeyTest, ShowMenuFiresOnlyChangesUnlessForced)
{
    // The keys made at construction: the function key is checked again when the main menu is chosen.
    CTarvosCtrlTestAccess::ShowMenu(*m_control, 1);
    const std::vector<Event> mainMenu = {kReset, Add(0, Text("MODULE_MODE"), "NULL", 1),
                                         Add(1, Text("FUNCTIONS"), "NULL", 1), Add(5, Text("MANAGEMENT"), "NULL", 1),
                                         kUpdate};
    EXPECT_EQ(Take(), mainMenu);
    CTarvosCtrlTestAccess::ShowMenu(*m_control, 0);
    EXPECT_TRUE(Take().empty());
    // The same keys go out again although nothing changed, so this call forces the list where
    // ShowMenu with 0 does not.
    Call(34, {});  // UpdateCurrentMenu
    EXPECT_EQ(Take(), mainMenu);
}

TEST_F(SoftkeyTest, PressResultsOnTheMainMenu)
{
    // A result of 2 means that there is no such key, and 0 that the call was in order, even if the
    // key is empty. The 1 of a locked key is covered further down.
    struct Case {
        SHORT execState;
        LONG key;
        SHORT softkeyState;
        long result;
    };
    const Case cases[] = {
        {0, 8, 0, 2},   // above the eight keys
        {0, -1, 0, 2},  // negative counts as above
        {0, 2, 0, 0},   // an empty key
        {1, 7, 1, 0},   // an empty key, pressed
        {0, 5, 1, 0},   // "MANAGEMENT" pressed: only the release acts
    };
    CTarvosCtrlTestAccess::ShowMenu(*m_control, 1);
    Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Press(c.execState, c.key, c.softkeyState), c.result);
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(SoftkeyTest, ManagementActsOnTheReleaseOnly)
{
    CTarvosCtrlTestAccess::ShowMenu(*m_control, 1);
    Take();
    EXPECT_EQ(Down(5), 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Up(5), 0);
    const std::vector<Event> management = {kReset,
                                           Add(0, Text("ACCESS_LEVEL"), "NULL", 1),
                                           Add(1, Text("SETUP_FUNCTIONS"), "NULL", 1),
                                           Add(6, Text("DIAGNOSIS"), "NULL", 1),
                                           Add(7, Text("MENU_BACK"), "NULL", 1),
                                           kUpdate};
    EXPECT_EQ(Take(), management);
    EXPECT_TRUE(Logged("SoftkeyExecutionUp(eventID=5) called"));
    EXPECT_TRUE(Logged("SoftkeyExecutionUp() returns: 0 ["));

    // "MENU_BACK" returns to the main menu.
    EXPECT_EQ(Up(7), 0);
    const std::vector<Event> events = Take();
    // Reset, two keys and update. The function key shown at construction is missing now, because
    // choosing the main menu checks it again and there are no functions.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1], Add(0, Text("MODULE_MODE"), "NULL", 1));
}

TEST_F(SoftkeyTest, AnOperatorCannotUseTheAdministratorKey)
{
    EXPECT_EQ(Up(5), 0);  // management
    Take();
    EXPECT_EQ(Up(0), 0);  // access level: the current level's key is disabled
    std::vector<Event> events = Take();
    // The list is reset, keys 0 to 6, update, so key n is found at index n + 1.
    ASSERT_EQ(events.size(), 9u);  // seven keys
    EXPECT_EQ(events[3], Add(2, Text("EXPERT"), "NULL", 1));
    EXPECT_EQ(events[4], Add(3, Text("ADMINISTRATOR"), "NULL", 0));
    EXPECT_EQ(Up(3), 1);
    EXPECT_TRUE(Take().empty());

    // A lower level is granted without a password.
    EXPECT_EQ(Up(1), 0);
    EXPECT_EQ(m_control->GetValidAccessLevel(), kAccessOperator);
    events = Take();
    ASSERT_FALSE(events.empty());
    // The new level is announced before the key list, which is already built for that level:
    // "SETUP_FUNCTIONS" is disabled for an operator.
    EXPECT_EQ(events.front(), (Event{"NewAccessLevel", std::to_string(kAccessOperator)}));
    const std::vector<Event> management = {kReset,
                                           Add(0, Text("ACCESS_LEVEL"), "NULL", 1),
                                           Add(1, Text("SETUP_FUNCTIONS"), "NULL", 0),
                                           Add(6, Text("DIAGNOSIS"), "NULL", 1),
                                           Add(7, Text("MENU_BACK"), "NULL", 1),
                                           kUpdate};
    EXPECT_EQ(std::vector<Event>(events.begin() + 1, events.end()), management);
    // The granted level led back to the management menu, so key 1 is now "SETUP_FUNCTIONS" and no
    // longer the operator's key. It is locked, and a locked press fires nothing.
    EXPECT_EQ(Up(1), 1);
    EXPECT_TRUE(Take().empty());

    // A higher level needs its password: without it the level stays.
    platform::ScopedMessageBoxAnswer cancel(IDCANCEL);
    EXPECT_EQ(Up(0), 0);
    // The result 0 says that the press was handled, not that the level was granted. The level
    // check below shows that cancelling kept the old one.
    EXPECT_EQ(Up(3), 0);
    EXPECT_EQ(m_control->GetValidAccessLevel(), kAccessOperator);
}

TEST_F(SoftkeyTest, ModuleKeysReachTheirModule)
{
    KeyModule* module = AddSelectedModule(ModuleType_ZUV, {0, 6});
    CTarvosCtrlTestAccess::ShowMenu(*m_control, 1);
    Take();
    m_control->SendMessage(WM_SETPREBALMENU, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(module->calls, (std::vector<std::string>{"SetCurrentMenu 3"}));
    // Key 0 is the module's; key 6 is a disabled icon; key 5 stays the control's.
    EXPECT_EQ(Take(),
              (std::vector<Event>{kReset, Add(0, "Weigh", "NULL", 1), Add(1, Text("FUNCTIONS"), "NULL", 1),
                                  Add(5, Text("MANAGEMENT"), "NULL", 1), Add(6, "", "IDI_SBA2X.ico", 0), kUpdate}));
    module->calls.clear();

    EXPECT_EQ(Down(0), 0);
    EXPECT_EQ(Up(0), 0);
    EXPECT_EQ(Up(6), 1);  // disabled
    // After each press or release the module is asked for its keys again. The disabled key 6 is
    // stopped before the module, so it leaves no entry here.
    EXPECT_EQ(module->calls,
              (std::vector<std::string>{"ProcessEvent 0 288 1", "GetMenu", "ProcessEvent 0 288 0", "GetMenu"}));
    // The module filled in the same codes and captions as before, and a list without a change is
    // not sent.
    EXPECT_TRUE(Take().empty());

    // A changed module key is shown again when the module says so.
    module->calls.clear();
    module->caption = "Weigh again";
    m_control->SendMessage(WM_MODULECHANGED, reinterpret_cast<WPARAM>(module), 0);
    // The message makes the control fetch the keys again. The list then goes out by itself because
    // the caption differs: reset, keys 0, 1, 5 and 6, update.
    EXPECT_EQ(module->calls, (std::vector<std::string>{"GetMenu"}));
    std::vector<Event> events = Take();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[1], Add(0, "Weigh again", "NULL", 1));

    // A page's key flags go to the selected module.
    module->calls.clear();
    m_control->SendMessage(WM_ENABLEBUTTONS, 4, 1);
    EXPECT_EQ(module->calls, (std::vector<std::string>{"OnEnableButtons 4 1", "GetMenu"}));

    // A module that leaves the list takes its keys with it.
    m_control->RemoveModule(module);
    events = Take();
    // The module's keys 0 and 6 are emptied, not given back to the control: "MODULE_MODE" does not
    // return to key 0. A release of the empty key then does nothing and gives 0.
    EXPECT_EQ(events, (std::vector<Event>{kReset, Add(1, Text("FUNCTIONS"), "NULL", 1),
                                          Add(5, Text("MANAGEMENT"), "NULL", 1), kUpdate}));
    EXPECT_EQ(Up(0), 0);
}

TEST_F(SoftkeyTest, AModuleOwningOnlyTheLastKeyOrNotListedIsNotAsked)
{
    KeyModule* module = AddSelectedModule(ModuleType_ZUV, {7});
    m_control->SendMessage(WM_SETPREBALMENU, 0, 0);
    module->calls.clear();
    // Key 7 alone does not make a module the owner of the shown menu, so it is not asked for its
    // keys.
    m_control->SendMessage(WM_MODULECHANGED, reinterpret_cast<WPARAM>(module), 0);
    EXPECT_TRUE(module->calls.empty());

    // This module lives on the stack and was never put in the list. The message carries its
    // address, but no key has it as owner, so it must not be called.
    KeyModule stranger(9, ModuleType_ZUV, {0});
    m_control->SendMessage(WM_MODULECHANGED, reinterpret_cast<WPARAM>(&stranger), 0);
    EXPECT_TRUE(stranger.calls.empty());
}

TEST_F(SoftkeyTest, PrebalancingMenuByModuleTypeAndPage)
{
    struct Case {
        int type;
        int n;
        int page;
        const char* menuCall;    // the module's menu, or null for none
        std::string keyCaption;  // key 7 afterwards
    };
    const std::string saveAndEnd = Text("MENU_SAVE") + " && " + Text("MENU_END");
    const Case cases[] = {
        {ModuleType_ZUV, -1, 1, "SetCurrentMenu 3", "Weigh"},
        {ModuleType_ZAZ, -1, 1, "SetCurrentMenu 2", "Weigh"},
        {ModuleType_DUZ, 2, 1, "SetCurrentMenu 6", "Weigh"},
        {ModuleType_ZUV, 3, 110, "SetCurrentMenu 7", saveAndEnd},
        {ModuleType_ZAZ, 5, 110, "SetCurrentMenu 8", saveAndEnd},
        {ModuleType_ZAZ, 3, 110, "SetCurrentMenu 6", Text("END_PREBALANCING")},
        {ModuleType_AE, 0, 110, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.n));
        // The module fills key 7 as well, which shows who has the last word there: "Weigh" remains
        // where the control lays nothing over it. For a ZUV module with 3 on page 110 the module
        // fills its keys for menu 7 first and the control then puts its own caption on key 7.
        KeyModule* module = AddSelectedModule(c.type, {0, 7});
        CTarvosCtrlTestAccess::SetCurrentPage(*m_control, c.page);
        m_control->UpdateCurrentMenu();
        Take();
        // The message is answered with 1 even for the type without a menu; there only the log
        // entry tells that nothing was done.
        EXPECT_EQ(m_control->SendMessage(WM_SETPREBALMENU, static_cast<WPARAM>(c.n), 0), 1);
        const std::vector<Event> events = Take();
        if (c.menuCall == nullptr) {
            EXPECT_TRUE(module->calls.empty());
            EXPECT_TRUE(events.empty());
            EXPECT_TRUE(Logged("not implemented"));
        } else {
            EXPECT_EQ(module->calls, std::vector<std::string>{c.menuCall});
            ASSERT_GE(events.size(), 3u);
            // The last event is the update, and key 7 is the highest key, so it stands just before
            // it.
            EXPECT_EQ(events[events.size() - 2], Add(7, c.keyCaption, "NULL", 1));
        }
        // The cases all use address 5, so the module must leave the list before the next one is
        // added.
        m_control->RemoveModule(module);
    }
}

TEST_F(SoftkeyTest, ABalancerWithTheNewPrebalancingGetsMenuThreeForTheFirstPage)
{
    auto* balancer = new CModuleZUV(&*m_control, 5, CString("   M:05"));
    m_control->GetModuleList()->AddModule(balancer);
    balancer->m_bSelected = 1;
    // The menu number expected below holds for the new prebalancing only, so this is checked
    // first.
    ASSERT_EQ(balancer->UseOldPrebalancing(), 0);
    EXPECT_EQ(m_control->SendMessage(WM_SETPREBALMENU, static_cast<WPARAM>(-1), 0), 1);
    EXPECT_EQ(balancer->m_nMenu, 3);
}

TEST_F(SoftkeyTest, KeyPressesWithoutASelectedModuleLeaveTheKeysEmpty)
{
    // "IDI_NEXT" without a module showing views goes back to the main menu.
    CTarvosCtrlTestAccess::SetCurrentMenu(*m_control, kMenuModule);
    CTarvosCtrlTestAccess::ShowMenu(*m_control, 1);
    Take();
    EXPECT_EQ(Up(6), 0);
    std::vector<Event> events = Take();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1], Add(0, Text("MODULE_MODE"), "NULL", 1));

    // "END_PREBALANCING" needs a selected module: the keys stay empty.
    CTarvosCtrlTestAccess::SetCurrentMenu(*m_control, kMenuPrebalancing);
    CTarvosCtrlTestAccess::ShowMenu(*m_control, 1);
    Take();
    EXPECT_EQ(Up(7), 0);
    // The press is accepted, but with no module to fill them the keys are emptied, and the empty
    // list still goes out as reset and update.
    EXPECT_EQ(Take(), (std::vector<Event>{kReset, kUpdate}));
}

// The function menu's pages: up to seven functions alone, six on a first page, five between the
// arrows.
class FunctionMenuTest : public SoftkeyTest {
protected:
    void TearDown() override
    {
        // The functions are removed before the base fixture is taken down, also when a test
        // stopped in the middle of a case.
        RemoveFunctions();
        SoftkeyTest::TearDown();
    }
    void RemoveFunctions()
    {
        for (int position = 0; position < m_count; ++position)
            MDB_DeleteFunction(position);
        // With the count back at 0 a second call deletes nothing, as when TearDown follows a test
        // that has already cleaned up.
        m_count = 0;
    }
    // Functions "F0", "F1", ... for a module at address 5 that is not there.
    void AddFunctions(int count)
    {
        // Functions left over from elsewhere would move the new ones to other keys and pages.
        ASSERT_EQ(MDB_GetNumberOfFunctions(), 0);
        // Set before the loop, so that functions already added are still removed if a later one
        // fails.
        m_count = count;
        for (int position = 0; position < count; ++position) {
            _MacroFN_ function{};
            std::snprintf(function.Language1, sizeof(function.Language1), "F%d", position);
            std::snprintf(function.Language2, sizeof(function.Language2), "F%d", position);
            function.ModuleID = 5;
            function.ModuleType = ModuleType_ZUV;
            ASSERT_TRUE(MDB_AddFunction(position, &function));
        }
    }
    // The keys of the menu shown last, "key caption" or "key icon".
    std::vector<std::string> ShownKeys()
    {
        std::vector<std::string> keys;
        for (const Event& event : Take()) {
            if (event.front() == "Add")
                keys.push_back(event[1] + " " + (event[3] == "NULL" ? event[2] : event[3]));
        }
        return keys;
    }

    int m_count = 0;
};

TEST_F(FunctionMenuTest, PagesOfFunctions)
{
    struct Case {
        int functions;
        std::vector<LONG> keysPressed;  // after "FUNCTIONS"
        std::vector<std::string> shown;
    };
    // With 15 functions the first page takes F0 to F5, the next F6 to F10 between two arrows, and
    // F11 to F14 are left for a third. With 12, F6 to F11 fit on the second page, because the last
    // page needs no right arrow.
    const std::string back = "7 " + Text("MENU_BACK");
    const Case cases[] = {
        {7, {}, {"0 F0", "1 F1", "2 F2", "3 F3", "4 F4", "5 F5", "6 F6", back}},
        {12, {}, {"0 F0", "1 F1", "2 F2", "3 F3", "4 F4", "5 F5", "6 IDI_RIGHTARROW.ico", back}},
        {12, {6}, {"0 IDI_LEFTARROW.ico", "1 F6", "2 F7", "3 F8", "4 F9", "5 F10", "6 F11", back}},
        {12, {6, 0}, {"0 F0", "1 F1", "2 F2", "3 F3", "4 F4", "5 F5", "6 IDI_RIGHTARROW.ico", back}},
        {15, {6}, {"0 IDI_LEFTARROW.ico", "1 F6", "2 F7", "3 F8", "4 F9", "5 F10", "6 IDI_RIGHTARROW.ico", back}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.functions) + " functions, " + std::to_string(c.keysPressed.size()) + " arrows");
        AddFunctions(c.functions);
        // Starting from the management menu makes key 7 "MENU_BACK". The way through it is needed,
        // because the function key is checked only when the main menu is chosen.
        CTarvosCtrlTestAccess::SetCurrentMenu(*m_control, kMenuManagement);
        EXPECT_EQ(Up(7), 0);  // "MENU_BACK": the main menu, now with its function key
        EXPECT_EQ(Up(1), 0);  // "FUNCTIONS"
        for (LONG key : c.keysPressed)
            EXPECT_EQ(Up(key), 0);
        Take();
        // The events of the key presses are dropped first, then the whole list is forced out, so
        // ShownKeys sees exactly one menu.
        m_control->UpdateCurrentMenu();
        EXPECT_EQ(ShownKeys(), c.shown);
        // A function of a module that is not there is shown disabled.
        EXPECT_EQ(Up(c.shown.front().find("IDI") == std::string::npos ? 0 : 1), 1);
        RemoveFunctions();
    }
}

// "END_PREBALANCING" tells a balancer module, and its partner when that one is known, over the
// bus (loopback TCP to the simulated module).
class EndPrebalancingTest : public SoftkeyTest {
protected:
    void SetUp() override
    {
        SoftkeyTest::SetUp();
        m_sim = std::make_unique<simmodule::CSimModule>(std::vector<simmodule::ModuleConfig>{{5, 200}});
        // Port 0 lets the system choose a free port, which is then read back for the connection.
        ASSERT_TRUE(m_sim->ListenTcp(0));
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", m_sim->Port()), 1);
        ASSERT_TRUE(kvtest::PumpUntil([] { return IsConnected() == 1; }));
        // Both ends are waited for: the client may count as connected before the simulated module
        // has accepted the link, and telegrams are checked on the module's side.
        ASSERT_TRUE(m_sim->WaitUntil([this] { return m_sim->IsLinked(); }, std::chrono::seconds(10)));
    }
    void TearDown() override
    {
        // The connection is closed before the simulated module goes, and both before the control
        // of the base fixture.
        CloseConnection();
        m_sim.reset();
        SoftkeyTest::TearDown();
    }
    // The addresses that received the state telegram [1, 0], up to a marker sent afterwards.
    std::vector<int> StateEndsReceived()
    {
        const BYTE marker[] = {0x5A};
        // TCP keeps the order, so once the marker has arrived, whatever was sent before it has
        // arrived too. This also proves that nothing was sent, without waiting for a time to run
        // out.
        SendData(99, 98, marker, sizeof(marker));
        EXPECT_TRUE(m_sim->WaitUntil(
            [this] { return m_sim->CountReceived([](const simmodule::Bytes& t) { return t[0] == 99; }) > 0; },
            std::chrono::seconds(10)));
        std::vector<int> addresses;
        for (const simmodule::Bytes& t : m_sim->Received()) {
            // A state telegram has the address in its third byte, followed by the two data bytes.
            // The marker starts with 99 and not 8, so it is not mistaken for the telegram to a
            // partner at address 99.
            if (t.size() == 5 && t[0] == 8 && t[3] == 1 && t[4] == 0)
                addresses.push_back(t[2]);
        }
        return addresses;
    }

    std::unique_ptr<simmodule::CSimModule> m_sim;
};

TEST_F(EndPrebalancingTest, TheModuleAndAKnownPartnerAreTold)
{
    struct Case {
        int type;
        int partner;
        std::vector<int> told;
    };
    const Case cases[] = {
        {ModuleType_ZUV, 6, {5, 6}}, {ModuleType_DUZ, 99, {5, 99}}, {ModuleType_ZUV, -1, {5}},  // not known yet
        {ModuleType_ZUV, 0, {5}},                              // never the broadcast address
        {ModuleType_ZUV, 255, {5}},  {ModuleType_ZAZ, 6, {}},  // no balancer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.partner));
        // Without this the marker of the case before would end the wait at once, and its telegrams
        // would be counted again.
        m_sim->ClearReceived();
        KeyModule* module = AddSelectedModule(c.type, {0});
        module->m_nPartnerAddress = c.partner;
        CTarvosCtrlTestAccess::SetCurrentMenu(*m_control, kMenuPrebalancing);
        EXPECT_EQ(Up(7), 0);
        // The module's keys come back.
        EXPECT_EQ(module->calls, std::vector<std::string>{"GetMenu"});
        // The order counts as well: the module is told first, then its partner. For the type that
        // is no balancer nobody is told, though its keys still come back.
        EXPECT_EQ(StateEndsReceived(), c.told);
        m_control->RemoveModule(module);
    }
}

}  // namespace
