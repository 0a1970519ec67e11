// The user functions as the operator meets them: the function menu built from the records of the
// machine database (a real SQLite file through ODBC), a function key pressed through IDispatch,
// the set switch it sends over loopback TCP to the simulated bus module, the page and module it
// selects, and the way back through "IDI_BACK", a module page's end key and "MENU_OK". The ZUV
// at 5 and the DUZ at 6 are detected on the simulated bus and show a view of the free screen;
// the Harrier, ZAZ and gauging modules are objects of the list without a device.
#include "BusTestSupport.h"

#include "ControlTestAccess.h"
#include "SimMechBal.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"
#include "vqapp/tarvos/modules/ModulePBA.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace user_function_test {

using namespace kvtest;

namespace {
namespace user_functions {

using simmodule::Bytes;

constexpr BYTE kZuvAt = 5;
constexpr BYTE kDuzAt = 6;
constexpr BYTE kHarrierAt = 8;
constexpr BYTE kGagingAt = 9;
constexpr BYTE kZazAt = 12;

constexpr int kFunctionKey = 0x10C0;  // function key k: 0x10C0 + k
constexpr int kDisabled = 0x10000000;
constexpr int kEmpty = 0x1000;

// One user function as the set-up dialog stores it.
struct Function {
    int address;
    int type;
    int page = 0;
    int set = 0;
    int level = 0;
    std::map<int, std::string> names;  // language slot -> name
};

class UserFunctions : public BusTest {
protected:
    void SetUp() override
    {
        BusTest::SetUp();
        ASSERT_EQ(MDB_GetNumberOfFunctions(), 0);
        StartBus({{kZuvAt, simmodule::kMechBalTypeCode}, {kDuzAt, simmodule::kHydroBalTypeCode}});
        Connect();
        ASSERT_TRUE(PumpUntil([this] {
            return ModuleAt(kZuvAt) != nullptr && ModuleAt(kZuvAt)->GetSetting(0) != 0xFF &&
                   ModuleAt(kDuzAt) != nullptr && ModuleAt(kDuzAt)->GetSetting(0) != 0xFF;
        }));
        GiveView(kZuvAt);
        GiveView(kDuzAt);
        auto& list = *m_control->GetModuleList();
        list.AddModule(new CModuleHarrier(&*m_control, kHarrierAt, "  VQ:08"));
        list.AddModule(new CModuleGaging(&*m_control, kGagingAt, "   G:09"));
        list.AddModule(new CPBAModule(&*m_control, kZazAt, "   P:12"));
    }
    void TearDown() override
    {
        for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position)
            MDB_DeleteFunction(position);
        BusTest::TearDown();
    }

    static void Store(int position, const Function& f)
    {
        _MacroFN_ record{};
        for (const auto& [slot, name] : f.names)
            std::snprintf(NameSlot(record, slot), sizeof record.Language1, "%s", name.c_str());
        record.ModuleID = f.address;
        record.ModuleType = static_cast<_ModuleType_>(f.type);
        record.PageID = f.page;
        record.Set = f.set;
        record.Option1 = f.level;
        ASSERT_TRUE(MDB_AddFunction(position, &record));
    }
    // Functions "F0", "F1", ... for the ZUV, open to every level.
    static void StoreNumbered(int count)
    {
        for (int i = 0; i < count; ++i)
            Store(i, {kZuvAt, ModuleType_ZUV, 0, 0, 0, {{0, "F" + std::to_string(i)}}});
    }
    static char* NameSlot(_MacroFN_& record, int slot)
    {
        char* const nameSlots[] = {record.Language1,  record.Language2,  record.Language3,  record.Language4,
                                   record.Language5,  record.Language6,  record.Language7,  record.Language8,
                                   record.Language9,  record.Language10, record.Language11, record.Language12,
                                   record.Language13, record.Language14, record.Language15, record.Language16};
        return nameSlots[slot];
    }
    // A view of the free screen, so that the module can be selected there.
    void GiveView(BYTE address)
    {
        CModule* module = ModuleAt(address);
        module->m_viewList.AddTail(new CModuleView(&module->m_viewList));
    }

    long Up(LONG key)
    {
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), 9, {LongArgument(key)}, &result), S_OK);
        return result.lVal;
    }
    LONG SelectedPage()
    {
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), 32, {}, &result), S_OK);
        return result.lVal;
    }
    // "MENU_BACK" of the management menu (the main menu, with its function key), then
    // "FUNCTIONS".
    void OpenFunctionMenu()
    {
        CTarvosCtrlTestAccess::SetCurrentMenu(*m_control, kMenuManagement);
        ASSERT_EQ(Up(7), 0);
        ASSERT_EQ(Up(1), 0);
        ASSERT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), kMenuFunctions);
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (int key = 0; key < 8; ++key)
            codes.push_back(CTarvosCtrlTestAccess::CurrentCode(*m_control, key));
        return codes;
    }
    // The keys the container was told of last: "key caption" or "key icon", " off" when disabled.
    std::vector<std::string> ShownKeys() const
    {
        std::vector<std::string> keys;
        for (const FiredEvent& event : m_sink->fired) {
            if (event.id == eventResetSoftkeyList)
                keys.clear();
            if (event.id == eventAddSoftkey)
                keys.push_back(event.texts[0] + " " + (event.texts[2].empty() ? event.texts[1] : event.texts[2]) +
                               (event.numbers[2] != 0 ? "" : " off"));
        }
        return keys;
    }
    // Set telegrams with data (not the active-set query) that reached `address` up to a marker
    // sent now.
    std::vector<Bytes> SetWritesTo(BYTE address)
    {
        const BYTE marker[] = {0x5A};
        ::SendData(99, 98, marker, sizeof marker);
        EXPECT_TRUE(PumpUntil([this] { return m_sim->CountReceived([](const Bytes& t) { return t[0] == 99; }) > 0; }));
        std::vector<Bytes> writes;
        for (const Bytes& t : m_sim->Received()) {
            if (t.size() > 4 && t[0] == 16 && t[2] == address)
                writes.push_back(Bytes(t.begin() + 3, t.end()));
        }
        m_sim->ClearReceived();
        return writes;
    }
    CModule* Selected() { return m_control->GetModuleList()->GetSelectedModule(); }
    static Bytes SwitchTelegram(size_t length, BYTE set)
    {
        Bytes data(length, 0xFF);
        data[0] = 0;
        data[1] = set;
        return data;
    }
};

TEST_F(UserFunctions, FunctionKeysCarryTheirLevelAndAreDisabledForAnotherModule)
{
    Store(0, {kZuvAt, ModuleType_ZUV, 0, 0, 2, {{0, "Expert"}}});
    Store(1, {kZuvAt, ModuleType_DUZ, 0, 0, 1, {{0, "Other type"}}});
    Store(2, {7, ModuleType_ZUV, 0, 0, 0, {{0, "No module"}}});
    Store(3, {kDuzAt, ModuleType_DUZ, 0, 0, 3, {{0, "Administrator"}}});
    Store(4, {kDuzAt, ModuleType_DUZ, 0, 0, 4, {{0, "Level 4"}}});
    Store(5, {kHarrierAt, ModuleType_HARRIER, 0, 0, 1, {{0, "Operator"}}});
    OpenFunctionMenu();
    // Six functions: one page, key 6 empty.
    EXPECT_EQ(Codes(), (std::vector<int>{0x02000000 | kFunctionKey, kDisabled | 0x01000000 | (kFunctionKey + 1),
                                         kDisabled | (kFunctionKey + 2), 0x03000000 | (kFunctionKey + 3),
                                         kFunctionKey + 4, 0x01000000 | (kFunctionKey + 5), kEmpty, 0x1026}));
    EXPECT_EQ(ShownKeys(), (std::vector<std::string>{"0 Expert", "1 Other type off", "2 No module off",
                                                     "3 Administrator", "4 Level 4", "5 Operator",
                                                     "7 " + std::string(GetText("MENU_BACK").GetString())}));
    EXPECT_EQ(Up(1), 1) << "another module's function cannot be run";

    // At operator level the expert's function is shown disabled and cannot be run.
    EXPECT_EQ(Up(7), 0);  // "MENU_BACK"
    EXPECT_EQ(Up(5), 0);  // "MANAGEMENT"
    EXPECT_EQ(Up(0), 0);  // "ACCESS_LEVEL"
    EXPECT_EQ(Up(1), 0);  // "OPERATOR"
    ASSERT_EQ(m_control->GetValidAccessLevel(), kAccessOperator);
    OpenFunctionMenu();
    const std::vector<std::string> keys = ShownKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys[0], "0 Expert off");
    EXPECT_EQ(Up(0), 1);
    EXPECT_EQ(Up(5), 0) << "the operator's function runs";
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), 10);
}

TEST_F(UserFunctions, PagesOfFunctionsAndTheFunctionBehindAKey)
{
    struct Case {
        int functions;
        std::vector<LONG> arrows;  // pressed after "FUNCTIONS"
        std::vector<int> codes;    // keys 0 to 6
    };
    const int k = kFunctionKey;
    const Case cases[] = {
        {6, {}, {k, k + 1, k + 2, k + 3, k + 4, k + 5, kEmpty}},
        {7, {}, {k, k + 1, k + 2, k + 3, k + 4, k + 5, k + 6}},
        {8, {}, {k, k + 1, k + 2, k + 3, k + 4, k + 5, 0x10BE}},
        {15, {6}, {0x10BF, k + 1, k + 2, k + 3, k + 4, k + 5, 0x10BE}},
        {15, {6, 6}, {0x10BF, k + 1, k + 2, k + 3, k + 4, kEmpty, kEmpty}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.functions) + " functions, " + std::to_string(c.arrows.size()) + " arrows");
        StoreNumbered(c.functions);
        OpenFunctionMenu();
        for (LONG arrow : c.arrows)
            EXPECT_EQ(Up(arrow), 0);
        std::vector<int> codes = Codes();
        codes.resize(7);
        EXPECT_EQ(codes, c.codes);
        for (int position = c.functions - 1; position >= 0; --position)
            MDB_DeleteFunction(position);
    }

    // On the second page of fifteen, key 1 runs function 6: its set switch goes to the DUZ.
    StoreNumbered(15);
    Store(6, {kDuzAt, ModuleType_DUZ, 0, 6, 0, {{0, "Set 6"}}});
    OpenFunctionMenu();
    EXPECT_EQ(Up(6), 0);
    EXPECT_EQ(ShownKeys()[1], "1 Set 6");
    m_sim->ClearReceived();
    EXPECT_EQ(Up(1), 0);
    EXPECT_EQ(SetWritesTo(kDuzAt), std::vector<Bytes>{SwitchTelegram(25, 6)});
}

TEST_F(UserFunctions, AFunctionWithoutANameInTheLanguageGetsTheFallbackStored)
{
    ASSERT_EQ(GetCurrentLanguageIndex(), 0);
    struct Case {
        std::map<int, std::string> names;
        const char* caption;
        const char* stored;  // slot 0 afterwards
    };
    const Case cases[] = {
        {{{1, "Wuchten"}}, "Wuchten", "Wuchten"},
        {{{0, "Balance"}, {1, "Wuchten"}}, "Balance", "Balance"},
        {{{4, "Equilibrar"}, {7, "Other"}}, "Equilibrar", "Equilibrar"},
        {{{1, "Wuchten"}, {4, "Equilibrar"}}, "Wuchten", "Wuchten"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Store(0, {kZuvAt, ModuleType_ZUV, 0, 0, 0, c.names});
        OpenFunctionMenu();
        // A key without a caption is not shown.
        const std::vector<std::string> keys = ShownKeys();
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys[0] == "0 " + std::string(c.caption), *c.caption != 0) << keys[0];
        _MacroFN_ record{};
        ASSERT_TRUE(MDB_GetFunction(0, &record));
        EXPECT_STREQ(record.Language1, c.stored);
        for (const auto& [slot, name] : c.names)
            EXPECT_STREQ(NameSlot(record, slot), name.c_str()) << "slot " << slot << " kept";
        MDB_DeleteFunction(0);
    }
}

TEST_F(UserFunctions, ASetSwitchOnTheFreeScreenSelectsTheModuleWithTheBackKey)
{
    Store(0, {kDuzAt, ModuleType_DUZ, 0, 3, 0, {{0, "Set 3"}}});
    OpenFunctionMenu();
    m_sim->ClearReceived();
    EXPECT_EQ(Up(0), 0);
    // The keys as the press left them (the module's answer to the switch may have it refill its
    // keys later): the module's keys 0 to 5, key 6 empty, key 7 the menu's "IDI_BACK".
    CModule* duz = ModuleAt(kDuzAt);
    EXPECT_EQ(Selected(), duz);
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), 10);
    int codes[kSoftkeyCount] = {};
    CString captions[kSoftkeyCount];
    CModule* owners[kSoftkeyCount] = {};
    duz->GetMenu(codes, captions, owners);
    std::vector<int> expected(codes, codes + 6);
    expected.insert(expected.end(), {kEmpty, 0x10C7});
    EXPECT_EQ(Codes(), expected);
    const std::vector<std::string> keys = ShownKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "7 IDI_BACK.ico");
    EXPECT_NE(keys[keys.size() - 2].substr(0, 2), "6 ");
    EXPECT_EQ(SetWritesTo(kDuzAt), std::vector<Bytes>{SwitchTelegram(25, 3)}) << "one 25-byte set telegram";

    // "IDI_BACK" ends the function: no module, the record zeroed, the function menu.
    EXPECT_EQ(Up(7), 0);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_EQ(CTarvosCtrlTestAccess::UserFunction(*m_control).ModuleType, 0);
    EXPECT_EQ(CTarvosCtrlTestAccess::UserFunction(*m_control).ModuleID, 0);
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), kMenuFunctions);
    EXPECT_EQ(Codes()[0], kFunctionKey);
    EXPECT_EQ(SelectedPage(), 1);
}

TEST_F(UserFunctions, TheSetSwitchFollowsTheModuleType)
{
    struct Case {
        const char* what;
        BYTE address;
        int type;
        int set;
        std::vector<Bytes> writes;
    };
    const Case cases[] = {
        {"ZUV", kZuvAt, ModuleType_ZUV, 2, {SwitchTelegram(23, 2)}},
        {"DUZ, set above 255", kDuzAt, ModuleType_DUZ, 0x105, {SwitchTelegram(25, 5)}},
        {"ZAZ", kZazAt, ModuleType_ZAZ, 4, {Bytes{2, 4}}},
        {"Harrier", kHarrierAt, ModuleType_HARRIER, 7, {Bytes{2, 7}}},
        {"gauging", kGagingAt, ModuleType_VUVERI, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(0, {c.address, c.type, 0, c.set, 0, {}});
        OpenFunctionMenu();
        m_sim->ClearReceived();
        EXPECT_EQ(Up(0), 0);
        EXPECT_EQ(SetWritesTo(c.address), c.writes);
        EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), 10);
        EXPECT_EQ(Up(7), 0);
        MDB_DeleteFunction(0);
    }

    // A busy module is not switched; the function runs on and selects it.
    Store(0, {kZuvAt, ModuleType_ZUV, 0, 2, 0, {}});
    ASSERT_TRUE(static_cast<simmodule::CSimMechBal*>(m_sim->Device(kZuvAt))->SetBusy(true, kBusPc));
    ASSERT_TRUE(PumpUntil([this] { return (ModuleAt(kZuvAt)->m_nStateWord & 0x8000) != 0; }));
    OpenFunctionMenu();
    m_sim->ClearReceived();
    EXPECT_EQ(Up(0), 0);
    EXPECT_EQ(SetWritesTo(kZuvAt), std::vector<Bytes>{});
    EXPECT_EQ(Selected(), ModuleAt(kZuvAt));
}

TEST_F(UserFunctions, AModulePageFunctionEndsWithThePagesEndKey)
{
    Store(0, {kZuvAt, ModuleType_ZUV, 110, 0, 0, {{0, "Pre-balancing"}}});
    OpenFunctionMenu();
    EXPECT_EQ(Up(0), 0);
    EXPECT_TRUE(Logged("ShowDisplayLayer(displayLayer=110, parameter=5, securityLevel=3) called"));
    EXPECT_EQ(SelectedPage(), 110);
    // The keys are the page's: the pre-balancing menu with its end key.
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), kMenuPrebalancing);
    EXPECT_EQ(Codes()[7], 0x102D);
    EXPECT_EQ(Selected(), ModuleAt(kZuvAt));

    m_sim->ClearReceived();
    EXPECT_EQ(Up(7), 0);  // "END_PREBALANCING"
    EXPECT_TRUE(PumpUntil([this] { return Received(Bytes{8, kBusPc, kZuvAt, 1, 0}) >= 1; }));
    EXPECT_EQ(SelectedPage(), 1);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_EQ(CTarvosCtrlTestAccess::UserFunction(*m_control).ModuleType, 0);
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), kMenuFunctions);
    const std::vector<std::string> keys = ShownKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys[0], "0 Pre-balancing");
}

TEST_F(UserFunctions, MenuOkOnAModulePageReturnsToTheModuleOrTheFunction)
{
    // The settings page of the ZUV, reached through the module menu: its keys and menu 1.
    CModule* zuv = ModuleAt(kZuvAt);
    zuv->SetSelected(1, 0);
    CTarvosCtrlTestAccess::SetCurrentPage(*m_control, 100);
    CTarvosCtrlTestAccess::SetCurrentMenu(*m_control, kMenuSettings);
    EXPECT_EQ(Up(7), 0);  // "MENU_OK"
    EXPECT_EQ(SelectedPage(), 1);
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), kMenuModule);
    int codes[kSoftkeyCount] = {};
    CString captions[kSoftkeyCount];
    CModule* owners[kSoftkeyCount] = {};
    zuv->GetMenu(codes, captions, owners);
    std::vector<int> expected(codes, codes + 6);
    expected.insert(expected.end(), {0x1002, 0x1026});  // "IDI_NEXT", "IDI_BACK"
    EXPECT_EQ(Codes(), expected);

    // The same from a page while a function for the DUZ runs: back to the function's menu.
    zuv->SetSelected(0, 0);
    GiveView(kDuzAt);  // the return to the free screen loaded its views (none) again
    Store(0, {kDuzAt, ModuleType_DUZ, 0, 0, 0, {{0, "DUZ"}}});
    OpenFunctionMenu();
    EXPECT_EQ(Up(0), 0);
    ASSERT_EQ(Selected(), ModuleAt(kDuzAt));
    CTarvosCtrlTestAccess::SetCurrentPage(*m_control, 100);
    CTarvosCtrlTestAccess::SetCurrentMenu(*m_control, kMenuSettings);
    EXPECT_EQ(Up(7), 0);
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), 10);
    EXPECT_EQ(Codes()[7], 0x10C7);
    EXPECT_EQ(CTarvosCtrlTestAccess::UserFunction(*m_control).ModuleID, kDuzAt) << "the function runs on";
}

}  // namespace user_functions
}  // namespace

}  // namespace user_function_test
