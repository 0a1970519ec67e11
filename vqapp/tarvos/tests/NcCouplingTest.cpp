// The NC's coupling through the control: the access level, the screen and the language the NC's
// items report. A fake OPC link stands for the OPC client: it creates the control's three NC
// items with the control as their owner and answers "connected", and the test delivers values
// through the items' changed callbacks as the NC items do. A second fixture couples the control
// through its own OPC link to the simulated NC on a socket; a third one starts the NC only after
// the enabling. The NC table comes from the installation's configuration store; the events reach
// a sink.
#include "BusTestSupport.h"
#include "ControlTestAccess.h"
#include "PartsTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/NcCoupling.h"
#include "vqapp/tarvos/OpcControlItems.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/testing/ShortReconnectWaits.h"
#include "vqdll/ncbridge/testing/SimNcForTests.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the OPC link does with the control's items, without a server: the items join a group of
// the process's OPC connection, which never connects, and the test calls their callbacks.
class CFakeOpcLink final : public COpcLink {
public:
    CFakeOpcLink(COpcUIControlInterface& owner, bool screenConfigured)
        : m_owner(owner), m_screenConfigured(screenConfigured), m_connection(COPCConnection::CreateInstance())
    {
        m_connection.AddRef("CFakeOpcLink");
    }
    ~CFakeOpcLink() override
    {
        DeleteItems();
        DeleteLanguage();
        m_connection.Release("CFakeOpcLink");
    }
    bool Attach(const char*) override { return m_attached = true; }
    void Detach(const char*) override { m_attached = false; }
    bool IsAttached() const override { return m_attached; }
    int ConnectAccessRights() override
    {
        access = Make<COpcAccessRights>();
        return 1;
    }
    void LinkOpcItems() override
    {
        if (m_screenConfigured)
            screen = Make<COpcScreenSwitch>();
    }
    void DeleteItems() override
    {
        access.reset();
        screen.reset();
    }
    int ConnectLanguage() override
    {
        if (!language)
            language = Make<COpcLanguageSelection>();
        return 1;
    }
    void DeleteLanguage() override { language.reset(); }

    std::unique_ptr<COpcAccessRights> access;
    std::unique_ptr<COpcScreenSwitch> screen;
    std::unique_ptr<COpcLanguageSelection> language;

private:
    template <class Item>
    std::unique_ptr<Item> Make()
    {
        auto item = std::make_unique<Item>(&m_connection.CreateGroup(100, COPCGroup::OPCAsync));
        item->SetOwner(&m_owner);
        return item;
    }

    COpcUIControlInterface& m_owner;
    bool m_screenConfigured;
    bool m_attached = false;
    COPCConnection& m_connection;  // one reference
};

constexpr int kExpertLevel = 0x02000000;
const FILETIME kNcTime{};
constexpr WORD kGoodQuality = 0xC0;

// Writes each call of the coupling as text: "language English", "level 2", "start", "screen 7".
class RecordingNcHost final : public CNcCouplingHost {
public:
    void FollowNcLanguage(const char* name) override { calls.push_back(std::string("language ") + name); }
    void FollowNcAccessLevel(int level) override { calls.push_back("level " + std::to_string(level)); }
    void StartNcAccessLevel() override { calls.push_back("start"); }
    void SwitchToNcScreen(int screen) override { calls.push_back("screen " + std::to_string(screen)); }

    std::vector<std::string> calls;
};

// The coupling on its own: what it passes on to the control of the NC's language and screens,
// and its language item made and deleted as the container chooses.
TEST(NcCouplingAlone, PassesOnTheNcLanguageOnlyWhenChosenAndScreensOneToNinetyNine)
{
    RecordingNcHost host;
    kvtest::CPartsAround around;
    CNcCoupling coupling(host, around.model);
    auto owned = std::make_unique<CFakeOpcLink>(coupling, false);
    CFakeOpcLink* const link = owned.get();
    coupling.SetLink(std::move(owned));

    int shown = -1;
    for (int number = 0; number < 10; ++number) {
        if (GetCurrentLanguage() == CNcCoupling::LanguageName(number))
            shown = number;
    }
    const int other = shown == 0 ? 1 : 0;
    coupling.OnLanguageChanged(other, other);
    EXPECT_TRUE(host.calls.empty()) << "the container chose the language";

    coupling.SetLanguageFromNc(true);
    EXPECT_NE(link->language, nullptr);
    coupling.OnLanguageChanged(10, 10);  // Swedish: no language of the control
    if (shown >= 0)
        coupling.OnLanguageChanged(shown, shown);
    EXPECT_TRUE(host.calls.empty());
    coupling.OnLanguageChanged(other, other);
    EXPECT_EQ(host.calls, std::vector<std::string>{std::string("language ") + CNcCoupling::LanguageName(other)});

    host.calls.clear();
    const int screens[] = {0, 1, 99, 100, -1};
    for (int screen : screens)
        coupling.OnScreenChanged(CString(std::to_string(screen).c_str()), screen);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"screen 1", "screen 99"}));

    coupling.SetLanguageFromNc(false);
    EXPECT_EQ(link->language, nullptr);
    EXPECT_FALSE(coupling.LanguageFromNc());
}

class NcCouplingTest : public kvtest::BusTest {
protected:
    void SetUp() override
    {
        kvtest::BusTest::SetUp();
        m_hadStore = std::filesystem::exists(m_store);
        if (m_hadStore)
            std::filesystem::copy_file(m_store, m_dir / "cockpit.xdb");
        m_language = GetCurrentLanguage().GetString();
        CVQXMLConfig config;
        ASSERT_TRUE(config.Open());
        ASSERT_TRUE(config.SetStartLevel(true, false, 0));
        const int table[8] = {3, 3, 3, 2, 1, 1, 0, 0};
        ASSERT_TRUE(config.SetStartRightsTable(table, 8));
        ASSERT_TRUE(config.Save());

        PrepareLink();
        if (HasFailure())
            return;
        StartBus({});
        Connect();
        ASSERT_TRUE(m_link == nullptr || m_link->access != nullptr);
        ASSERT_EQ(CTarvosCtrlTestAccess::FollowsNc(*m_control), NcServedAtTheEnabling());
        ASSERT_EQ(m_control->GetValidAccessLevel(), 0) << "NC mode starts as observer";
        m_sink->fired.clear();
    }
    void TearDown() override
    {
        ::SelectLanguage(m_language.c_str());
        if (m_hadStore)
            std::filesystem::copy_file(m_dir / "cockpit.xdb", m_store,
                                       std::filesystem::copy_options::overwrite_existing);
        else
            std::filesystem::remove(m_store);
        kvtest::BusTest::TearDown();
    }

    virtual bool NcServedAtTheEnabling() const { return true; }
    // The NC coupling the enabling uses: the fake link here.
    virtual void PrepareLink()
    {
        auto link = std::make_unique<CFakeOpcLink>(CTarvosCtrlTestAccess::NcOwner(*m_control), true);
        m_link = link.get();
        CTarvosCtrlTestAccess::SetOpcLink(*m_control, std::move(link));
    }

    std::vector<long> NewLevels() const
    {
        std::vector<long> levels;
        for (const kvtest::FiredEvent& event : m_sink->Of(eventNewAccessLevel))
            levels.push_back(event.numbers.at(0));
        return levels;
    }
    // The disabled flags of the access menu's keys 0 to 4.
    std::vector<bool> DisabledLevelKeys() const
    {
        std::vector<bool> disabled;
        for (int key = 0; key <= 4; ++key)
            disabled.push_back((CTarvosCtrlTestAccess::MenuCode(*m_control, kMenuAccess, key) & kSoftkeyDisabledBit) !=
                               0);
        return disabled;
    }

    CFakeOpcLink* m_link = nullptr;  // none over the simulated NC
    std::string m_language;
    bool m_hadStore = false;
    const std::string m_store = kvtest::SharedInstallation().Cnf() + "/cockpit.xdb";
};

TEST_F(NcCouplingTest, NcLevelsSetTheControlsLevelByTheTableExceptOverTheServiceLevel)
{
    struct Row {
        int ncLevel;
        int level;   // the control's level afterwards
        bool fired;  // NewAccessLevel with it
    };
    const Row rows[] = {
        {3, kExpertLevel, true},           {3, kExpertLevel, false},          // unchanged: nothing
        {0, kAccessAdministrator, true},   {8, kAccessAdministrator, false},  // beyond the table
        {-1, kAccessAdministrator, false}, {6, 0, true},
        {4, kAccessOperator, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "NC level " << row.ncLevel);
        m_sink->fired.clear();
        m_link->access->OnAccessRightsChanged(CString(std::to_string(row.ncLevel).c_str()), row.ncLevel, kNcTime,
                                              kGoodQuality);
        EXPECT_EQ(m_control->GetValidAccessLevel(), row.level);
        EXPECT_EQ(NewLevels(), row.fired ? std::vector<long>{row.level} : std::vector<long>{});
        if (row.fired) {
            EXPECT_GT(m_sink->Count(eventUpdateSoftkeyList), 0u) << "the keys are shown again";
        }
        const int current = CAccessLevel::KeyOfLevel(row.level);
        for (int key = 0; key <= 4; ++key)
            EXPECT_EQ(DisabledLevelKeys()[key], key == current) << "key " << key;
    }
    EXPECT_TRUE(Logged("calling FireNewAccessLevel(33554432)"));

    // The service level stays whatever the NC says.
    CTarvosCtrlTestAccess::SetAccessLevel(*m_control, kAccessServiceMax);
    m_sink->fired.clear();
    m_link->access->OnAccessRightsChanged("0", 0, kNcTime, kGoodQuality);
    EXPECT_EQ(m_control->GetValidAccessLevel(), kAccessServiceMax);
    EXPECT_TRUE(NewLevels().empty());
}

TEST_F(NcCouplingTest, NcScreensOneToNinetyNineAreSelectedOthersOnlyLogged)
{
    ASSERT_NE(m_link->screen, nullptr);
    m_link->screen->OnScreenChanged("7", 7, kNcTime, kGoodQuality);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return CTarvosCtrlTestAccess::CurrentPage(*m_control) == 7; }));
    EXPECT_TRUE(Logged("OPC: calling page 7"));
    for (const int screen : {0, 100}) {
        const std::string text = std::to_string(screen);
        m_link->screen->OnScreenChanged(text.c_str(), screen, kNcTime, kGoodQuality);
        EXPECT_TRUE(Logged("OPC: calling page " + text + " (no change)"));
    }
    kvtest::Pump();
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentPage(*m_control), 7);
}

// When the NC is lost, its items get their last values again with a bad quality: the control
// takes none of them as the NC's word (the operator may have moved on since).
TEST_F(NcCouplingTest, ValuesOfALostNcAreNotTakenAsTheNcsWord)
{
    constexpr WORD kLostQuality = 0x18;  // bad, communication failure
    ASSERT_NE(m_link->screen, nullptr);
    m_link->screen->OnScreenChanged("7", 7, kNcTime, kGoodQuality);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return CTarvosCtrlTestAccess::CurrentPage(*m_control) == 7; }));
    const int level = m_control->GetValidAccessLevel();
    ASSERT_EQ(m_control->SelectLanguage("opc"), 1);
    ASSERT_NE(m_link->language, nullptr);
    const CString language = GetCurrentLanguage();
    m_sink->fired.clear();

    m_link->screen->OnScreenChanged("9", 9, kNcTime, kLostQuality);
    m_link->access->OnAccessRightsChanged("3", 3, kNcTime, kLostQuality);
    m_link->language->OnLanguageSelectionChanged(CLanguageSelection::uk, 1, kNcTime, kLostQuality);
    kvtest::Pump();
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentPage(*m_control), 7);
    EXPECT_EQ(m_control->GetValidAccessLevel(), level);
    EXPECT_EQ(GetCurrentLanguage(), language);
    EXPECT_TRUE(m_sink->fired.empty());
}

TEST_F(NcCouplingTest, NcLanguageIsSelectedOnlyWhileTheControlTakesItFromTheNc)
{
    ASSERT_EQ(m_control->SelectLanguage("Deutsch"), 1);
    ASSERT_EQ(m_link->language, nullptr) << "no language item while the control chooses";
    ASSERT_EQ(m_control->SelectLanguage("opc"), 1);
    ASSERT_NE(m_link->language, nullptr);
    ASSERT_EQ(GetCurrentLanguage(), "Deutsch");
    m_sink->fired.clear();

    // The NC's "se" (10) and unknown codes (-1) have no language of the control.
    m_link->language->OnLanguageSelectionChanged(CLanguageSelection::se, 10, kNcTime, kGoodQuality);
    m_link->language->OnLanguageSelectionChanged(CLanguageSelection::Unknown, 12, kNcTime, kGoodQuality);
    EXPECT_EQ(m_sink->Count(eventNewLanguageSelected), 0u);

    // "uk" is the NC's language 1.
    m_link->language->OnLanguageSelectionChanged(CLanguageSelection::uk, 1, kNcTime, kGoodQuality);
    EXPECT_EQ(GetCurrentLanguage(), "English");
    const std::vector<kvtest::FiredEvent> fired = m_sink->Of(eventNewLanguageSelected);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].texts, std::vector<std::string>{"English"});
    ASSERT_NE(m_link->language, nullptr) << "the NC still chooses";
    EXPECT_EQ(CTarvosCtrlTestAccess::LanguageFromOpc(*m_control), 1);

    // The same language again fires nothing.
    m_link->language->OnLanguageSelectionChanged(CLanguageSelection::uk, 1, kNcTime, kGoodQuality);
    EXPECT_EQ(m_sink->Count(eventNewLanguageSelected), 1u);

    // Chosen by name again: the item goes and the control ignores the NC.
    ASSERT_EQ(m_control->SelectLanguage("Deutsch"), 1);
    EXPECT_EQ(m_link->language, nullptr);
    CTarvosCtrlTestAccess::NcOwner(*m_control).OnLanguageChanged(1, 1);
    EXPECT_EQ(GetCurrentLanguage(), "Deutsch");
}

// The same coupling over the control's own OPC link: the simulated NC served on a socket and
// registered under the ProgID of the selected OPC connection, whose link cells point at the NC's
// paths of the language and the screen switch. Values set in the NC reach the control through the
// OPC client's groups and the items' messages on this thread.
class NcCouplingOverOpcTest : public NcCouplingTest {
protected:
    void PrepareLink() override
    {
        COpcDatabase& opc = COpcDatabase::GetInstance();
        m_opcHeld = opc.AddRef("NcCouplingOverOpcTest");
        m_nc = std::make_unique<kvtest::CSimNcForTests>(opc.GetSelectedOpcServer().GetString());
        ASSERT_TRUE(m_nc->IsServing());
        m_nc->Set(simnc::kPathAccessLevel, COleVariant(7, VT_UI2));
        m_nc->Set(simnc::kPathScreenSwitch, COleVariant(0, VT_UI2));
        m_nc->Set(simnc::kPathLanguage, COleVariant("uk"));
        SetLink("Language", "BSTR", simnc::kPathLanguage);
        SetLink("ScreenSwitch", "UI2", simnc::kPathScreenSwitch);
    }
    void TearDown() override
    {
        if (m_opcHeld) {
            COpcDatabase& opc = COpcDatabase::GetInstance();
            for (auto it = m_links.rbegin(); it != m_links.rend(); ++it)
                EXPECT_EQ(opc.SetOpcLinkDescription(opc.GetSelectedConnectionName(), it->column.c_str(),
                                                    it->path.c_str(), it->type.c_str()),
                          1);
            opc.Release("NcCouplingOverOpcTest");
        }
        // The control leaves the NC before the NC goes.
        NcCouplingTest::TearDown();
        m_nc.reset();
    }

    // Points a link cell of the selected connection at an NC path (the old cell comes back).
    void SetLink(const char* column, const char* type, const char* path)
    {
        COpcDatabase& opc = COpcDatabase::GetInstance();
        Cell old{column, {}, {}};
        CString oldPath;
        CString oldType;
        ASSERT_EQ(opc.GetOpcLinkDescription(opc.GetSelectedConnectionName(), column, oldPath, oldType), 1);
        old.path = oldPath.GetString();
        old.type = oldType.GetString();
        m_links.push_back(old);
        ASSERT_EQ(opc.SetOpcLinkDescription(opc.GetSelectedConnectionName(), column, path, type), 1);
    }
    // Sets the NC's access level and waits until its item handed it on.
    void SetNcLevel(int level)
    {
        const std::string line = std::string(kAccessValue) + std::to_string(level) + "\t";
        const size_t before = CountLogged(line);
        m_nc->Set(simnc::kPathAccessLevel, COleVariant(level, VT_UI2));
        ASSERT_TRUE(kvtest::PumpUntil([&] { return CountLogged(line) > before; }));
    }

    struct Cell {
        std::string column;
        std::string path;
        std::string type;
    };
    // The OPC client's value line of the access-rights item.
    static constexpr char kAccessValue[] = "COpcAccessRights::CAccessRights: ";
    std::unique_ptr<kvtest::CSimNcForTests> m_nc;
    std::vector<Cell> m_links;
    bool m_opcHeld = false;
};

TEST_F(NcCouplingOverOpcTest, NcLevelScreenAndLanguageReachTheControl)
{
    SetNcLevel(3);
    EXPECT_EQ(m_control->GetValidAccessLevel(), kExpertLevel);
    EXPECT_EQ(NewLevels(), std::vector<long>{kExpertLevel});
    EXPECT_EQ(DisabledLevelKeys(), (std::vector<bool>{false, false, true, false, false}));
    SetNcLevel(0);
    EXPECT_EQ(m_control->GetValidAccessLevel(), kAccessAdministrator);
    CTarvosCtrlTestAccess::SetAccessLevel(*m_control, kAccessServiceMax);
    m_sink->fired.clear();
    SetNcLevel(3);
    EXPECT_EQ(m_control->GetValidAccessLevel(), kAccessServiceMax);
    EXPECT_TRUE(NewLevels().empty());

    m_nc->Set(simnc::kPathScreenSwitch, COleVariant(7, VT_UI2));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return CTarvosCtrlTestAccess::CurrentPage(*m_control) == 7; }));
    m_nc->Set(simnc::kPathScreenSwitch, COleVariant(100, VT_UI2));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Logged("OPC: calling page 100 (no change)"); }));
    kvtest::Pump();
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentPage(*m_control), 7);

    // The NC holds "uk": its first value after the switch to the NC's language selects English.
    ASSERT_EQ(m_control->SelectLanguage("Deutsch"), 1);
    m_sink->fired.clear();
    ASSERT_EQ(m_control->SelectLanguage("opc"), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return m_sink->Count(eventNewLanguageSelected) == 1; }));
    EXPECT_EQ(m_sink->Of(eventNewLanguageSelected)[0].texts, std::vector<std::string>{"English"});
    EXPECT_EQ(GetCurrentLanguage(), "English");
    EXPECT_FALSE(Logged("BaseClass not called")) << "every callback ran its NC item's body";
}

// The process maps an NC file once (the OPC client remembers it), so this is the only test of
// the program that maps one.
TEST_F(NcCouplingOverOpcTest, EnablingMapsTheNcFileOnceAndDisablingLeavesTheNc)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    SetLink("trimpageInterfaceToNC", "BSTR", simnc::kPathPreBalToNC);
    ASSERT_EQ(opc.HasActiveAccNcMappings(), 1) << "the default mapping is active";
    CString ncFile;
    CString targetFile;
    CString prefix;
    int area = 0;
    int dataBlock = 0;
    ASSERT_EQ(opc.GetDefaultAccNcMapping(ncFile, targetFile, area, dataBlock, prefix), 1);

    for (int enabling = 0; enabling < 2; ++enabling) {
        ASSERT_EQ(EnableActiveX(1), 0);
        EXPECT_TRUE(CTarvosCtrlTestAccess::FollowsNc(*m_control)) << "the access item connected again";
    }
    EXPECT_EQ(m_nc->Nc().MappedFiles(), std::vector<std::string>{ncFile.GetString()});

    ASSERT_EQ(EnableActiveX(0), 0);
    EXPECT_EQ(m_nc->Nc().GroupCount(), 0) << "the connection left the NC";
    EXPECT_FALSE(CTarvosCtrlTestAccess::FollowsNc(*m_control));
}

// The control center often starts before the NC: at the enabling the NC is registered but not
// serving. The connect fails and is reported once, though each item connects; the OPC client
// tries again by itself (here with short waits), and once the NC serves, its items connect and
// the control takes the NC's screen, language and access level, which it follows from then on.
class NcCouplingLateNcTest : public NcCouplingOverOpcTest {
protected:
    bool NcServedAtTheEnabling() const override { return false; }
    void PrepareLink() override
    {
        NcCouplingOverOpcTest::PrepareLink();
        m_nc.reset();
    }
    // The NC as it was before the enabling.
    void ServeNc()
    {
        COpcDatabase& opc = COpcDatabase::GetInstance();
        m_nc = std::make_unique<kvtest::CSimNcForTests>(opc.GetSelectedOpcServer().GetString());
        ASSERT_TRUE(m_nc->IsServing());
        m_nc->Set(simnc::kPathAccessLevel, COleVariant(3, VT_UI2));
        m_nc->Set(simnc::kPathScreenSwitch, COleVariant(7, VT_UI2));
        m_nc->Set(simnc::kPathLanguage, COleVariant("uk"));
    }

    const kvtest::CShortReconnectWaits m_shortWaits;
};

TEST_F(NcCouplingLateNcTest, AnNcServingAfterTheEnablingIsReportedOnceAndFollowed)
{
    ASSERT_EQ(m_control->SelectLanguage("Deutsch"), 1);
    ASSERT_EQ(m_control->SelectLanguage("opc"), 1);
    kvtest::ui::PumpFor(std::chrono::milliseconds(300));  // tries that find nobody
    EXPECT_EQ(CountLogged("CoCreateInstance(...) failed!"), 1u);
    EXPECT_EQ(m_control->GetValidAccessLevel(), 0) << "the observer level until the NC speaks";
    m_sink->fired.clear();

    ASSERT_NO_FATAL_FAILURE(ServeNc());
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        return CTarvosCtrlTestAccess::CurrentPage(*m_control) == 7 && GetCurrentLanguage() == "English" &&
               m_control->GetValidAccessLevel() == kExpertLevel;
    }));
    EXPECT_TRUE(CTarvosCtrlTestAccess::FollowsNc(*m_control));
    EXPECT_EQ(NewLevels(), std::vector<long>{kExpertLevel});
    EXPECT_EQ(CountLogged("CoCreateInstance(...) failed!"), 1u) << "reported once";

    ASSERT_EQ(EnableActiveX(0), 0);
    EXPECT_EQ(m_nc->Nc().GroupCount(), 0) << "the connection left the NC";
}

}  // namespace
