// A series start-up made against the modules of the demonstration, each played as the simulator
// program plays it (a module of a machine with its grinding cycle) and found by the control's own
// detection: every module goes into the file, none is given up, with the sets its range records
// name, its configuration blocks and, where its family has them, its quick menus (the display
// mask of an acoustic-emission module, the quick-menu text of every Harrier set).
#include "BusTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/ModuleFactory.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqdll/plantdata/AESysDB.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace series_startup_demo_test {

using namespace kvtest;

namespace {

// The modules `./build.sh run` starts (bus address, device type code) and the sets each keeps.
struct DemoModule {
    BYTE address;
    BYTE code;
    std::vector<int> sets;
};
const DemoModule kDemoModules[] = {
    {5, 1, {1, 2}},         // mechanical balancer
    {6, 3, {1, 2}},         // hydro balancer
    {7, 8, {1, 2, 3, 4}},   // acoustic emission
    {8, 11, {1, 2, 3, 4}},  // Osprey
    {9, 12, {1, 2}},        // Palomir sensor
    {10, 9, {1, 2}},        // Harrier
    {11, 2, {1, 2}},        // Wren pre-balancer
};
constexpr BYTE kDemoMaskedAe = 8;
constexpr unsigned long long kDemoMask = 0x2AAAAAAAAAAAAAAull;  // 62 bits at most
constexpr BYTE kDemoHarrier = 10;
// The default quick menu of a Harrier set, as the Harrier pages store it.
constexpr const char* kDemoQuickMenu =
    "0104000302050065002004000020040100200402002004030003040000200404000405000000040501000004050200000405030000";

class SeriesStartupDemo : public BusTest {
protected:
    void SetUp() override
    {
        BusTest::SetUp();
        std::vector<simmodule::ModuleConfig> modules;
        for (const DemoModule& module : kDemoModules)
            modules.push_back(simmodule::ProgramModule(module.address, module.code, true));
        StartBus(modules);
        Connect();
        // What the pages of the modules leave in the system configuration database: the display
        // mask of one acoustic-emission module, the quick menus of the Harrier's sets.
        CAESysDB masks;
        ASSERT_TRUE(masks.InitDatabase(kDemoMaskedAe));
        if (!masks.ModuleExists(kDemoMaskedAe)) {
            ASSERT_EQ(masks.AddModule(kDemoMaskedAe), 0);
        }
        ASSERT_EQ(masks.SetMaskValue(kDemoMaskedAe, kDemoMask), 0);
        CDirectSQL sql;
        ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        sql.ExecuteSQLStatement("DELETE FROM QuickMenu;", 1);
        for (int set : {1, 2}) {
            ASSERT_NE(sql.ExecuteSQLStatement("INSERT INTO QuickMenu VALUES(?,'HARRIER',?,?);",
                                              CSqlParameters().Int(kDemoHarrier).Int(set).Text(kDemoQuickMenu), 1),
                      -1);
        }
    }

    // Every demo module detected and online.
    bool AllOnline()
    {
        return std::all_of(std::begin(kDemoModules), std::end(kDemoModules), [this](const DemoModule& module) {
            const CModule* found = ModuleAt(module.address);
            return found != nullptr && found->m_bOnline != 0;
        });
    }

    static std::vector<int> SetNumbers(CSeriesStartupDocument& document, int address)
    {
        std::vector<int> numbers;
        std::vector<BYTE> bytes(1024);
        int number = 0;
        int count = 0;
        for (bool read = document.GetFirstSet(address, &number, bytes.data(), 1024, &count); read;
             read = document.GetNextSet(&number, bytes.data(), 1024, &count)) {
            numbers.push_back(number);
            EXPECT_GT(count, 1) << "set " << number << " of module " << address << " has its record";
        }
        return numbers;
    }

    platform::ScopedUiInteractive interactive{true};  // the transfer dialog runs its own loop
    TempDir files;
};

TEST_F(SeriesStartupDemo, EveryModuleGoesIntoTheFileWithItsSetsBlocksAndQuickMenus)
{
    ASSERT_TRUE(PumpUntil([this] { return AllOnline(); }));
    const std::string path = files / "demo.ibn";
    ASSERT_EQ(m_control->CreateSeriesStartup(path.c_str()), 1);
    EXPECT_FALSE(Logged("makes no progress"));

    CSeriesStartupDocument document;
    ASSERT_TRUE(document.Load(path.c_str()));
    std::vector<int> found;
    int id = 0;
    int type = 0;
    for (bool read = document.GetFirstModule(&id, &type); read; read = document.GetNextModule(&id, &type))
        found.push_back(id);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{5, 6, 7, 8, 9, 10, 11})) << "every module of the demonstration";
    for (const DemoModule& module : kDemoModules) {
        SCOPED_TRACE("module " + std::to_string(module.address));
        EXPECT_EQ(document.GetSetCount(module.address), static_cast<int>(module.sets.size()));
        EXPECT_EQ(SetNumbers(document, module.address), module.sets) << "the sets its range records name";
        std::vector<BYTE> block(1024);
        int count = 0;
        for (const char* name : {"parameter1", "parameter2"}) {
            EXPECT_TRUE(document.GetBlock(module.address, name, block.data(), 1024, &count)) << name;
            EXPECT_GT(count, 0) << name;
        }
    }

    // The quick menus: a display mask of 62 bits at most for each acoustic-emission module that has
    // one (the stored one where the page stored it), and the stored text in every Harrier set.
    const std::string text = ReadFile(path);
    const std::regex maskElement(R"(<id>([0-9]+)</id>\s*<type>AE</type>\s*<qmenu>([^<]*)</qmenu>)");
    std::vector<int> masked;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), maskElement); match != std::sregex_iterator();
         ++match) {
        const int address = std::stoi((*match)[1]);
        const std::string mask = (*match)[2];
        masked.push_back(address);
        ASSERT_TRUE(std::regex_match(mask, std::regex("[0-9]+"))) << mask;
        EXPECT_LT(std::stoull(mask), 1ull << 62) << "module " << address;
        if (address == kDemoMaskedAe) {
            EXPECT_EQ(std::stoull(mask), kDemoMask);
        }
    }
    EXPECT_NE(std::find(masked.begin(), masked.end(), kDemoMaskedAe), masked.end());
    size_t masks = 0;
    for (size_t at = text.find("<qmenu>"); at != std::string::npos; at = text.find("<qmenu>", at + 1))
        ++masks;
    EXPECT_EQ(masks, masked.size()) << "masks with acoustic-emission modules only";
    const std::string quickMenu = std::string("<quickmenu>") + kDemoQuickMenu + "</quickmenu>";
    size_t harrierSets = 0;
    for (size_t at = text.find(quickMenu); at != std::string::npos; at = text.find(quickMenu, at + 1))
        ++harrierSets;
    EXPECT_EQ(harrierSets, 2u) << "both Harrier sets";
    EXPECT_FALSE(Logged("Get quick menu data failed!"));
}

}  // namespace

}  // namespace series_startup_demo_test
