// The grinding-disk data page (acqview2) against the simulated data storage unit over a real TCP
// channel of the device communication library (PC 100, unit 5), local time UTC. The plug-in is
// loaded through the control's page host for the attach read; the other cases make the page
// window directly (the same objects, linked into the test) so that they can reach the tree's
// items and shorten the 1500 ms request time-out.
#include "SimCurlew.h"
#include "SimModule.h"

#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/m_da/acqview2/MainWindow.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/PropTreeItemDateTime.h"
#include "vqlib/vqgui/proptree/PropTreeItemEdit.h"
#include "vqlib/vqgui/proptree/PropTreeItemFileDialog.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("acqview2_tests");

using simmodule::Bytes;
using simmodule::CSimCurlew;

constexpr BYTE kUnit = 5;
constexpr BYTE kPc = 100;
constexpr WPARAM kRead = 96;
constexpr WPARAM kWrite = 97;
constexpr size_t kSet = 100;  // unit address of the data set

class UtcZone {
public:
    UtcZone() : m_tz("TZ", "UTC") { tzset(); }
    ~UtcZone() { tzset(); }
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

private:
    kvtest::ScopedEnv m_tz;
};

Bytes ReadRequest(WORD block)
{
    return {0x1A, kPc, kUnit, static_cast<BYTE>(block & 0xFF), static_cast<BYTE>(block >> 8)};
}

// The page with a short request time-out.
class CTestMainWindow : public CMainWindow {
public:
    explicit CTestMainWindow(int timeoutMs) { m_nTimeout = timeoutMs; }
    void SetTimeout(int timeoutMs) { m_nTimeout = timeoutMs; }
    PropTree::CPropTree* Tree() { return static_cast<PropTree::CPropTree*>(Content()); }
};

class DataPageBase : public pagetest::CSimPageFixture<CSimCurlew> {
protected:
    DataPageBase() : CSimPageFixture(kUnit, simmodule::kCurlewTypeCode, "acqview2.dll") {}

    std::vector<Bytes> BlockRequests() const
    {
        std::vector<Bytes> requests;
        for (const Bytes& t : sim.Received())
            if (!t.empty() && t[0] == 0x1A)
                requests.push_back(t);
        return requests;
    }
    // Puts a data set into the unit's memory.
    void StoreSet(const Bytes& set)
    {
        Bytes memory = unit->Memory();
        std::copy(set.begin(), set.end(), memory.begin() + kSet);
        unit->SetMemory(memory);
    }

    UtcZone zone;
    CSimCurlew*& unit = device;
};

TEST_F(DataPageBase, AttachingThePlugInReadsTheSetFromBlocksTwelveToTwentyFour)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    const auto label = [&] {
        CString text;
        host->Page()->GetDlgItem(102)->GetWindowText(text);
        return std::string(text);
    };
    ASSERT_TRUE(pagetest::PumpUntil([&] { return label() == "MENU_OK"; })) << label();
    std::vector<Bytes> expected;
    for (WORD block = 12; block <= 24; ++block)
        expected.push_back(ReadRequest(block));
    EXPECT_EQ(BlockRequests(), expected);
    host->DeleteView();
    EXPECT_EQ(GetWorkload(), 0.0) << "receive slots left held";
}

// The page window made directly under a test window.
class DataPage : public DataPageBase {
protected:
    void SetUp() override
    {
        DataPageBase::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const LPCTSTR cls = AfxRegisterWndClass(0);
        ASSERT_TRUE(parent.CreateEx(0, cls, "Screen", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    }
    void TearDown() override
    {
        page.reset();
        parent.DestroyWindow();
        DataPageBase::TearDown();  // checks that every receive slot was handed back
    }
    // Makes and attaches the page and waits for its first read to end.
    void Open(int timeoutMs = 1500, const char* outcome = "MENU_OK")
    {
        page = std::make_unique<CTestMainWindow>(timeoutMs);
        ASSERT_TRUE(
            page->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 290, 290), &parent, 1));
        page->SendMessage(WM_INITWINDOW, kUnit);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Label() == outcome; })) << Label();
        root = page->Tree()->GetRootItem()->GetChild();
        ASSERT_NE(root, nullptr);
        items.clear();
        for (PropTree::CPropTreeItem* item = root->GetChild(); item != nullptr; item = item->GetSibling())
            items.push_back(item);
        ASSERT_EQ(items.size(), 12u);
    }
    std::string Label() const
    {
        CString text;
        page->GetDlgItem(102)->GetWindowText(text);
        return std::string(text);
    }
    std::string TextOf(size_t index) const
    {
        return reinterpret_cast<const char*>(dynamic_cast<PropTree::CPropTreeItemEdit*>(items[index])->GetItemValue());
    }
    time_t DateOf(size_t index) const
    {
        return *reinterpret_cast<const time_t*>(
            dynamic_cast<PropTree::CPropTreeItemDateTime*>(items[index])->GetItemValue());
    }
    PropTree::CPropTreeItemFileDialog* Geometry() const
    {
        return dynamic_cast<PropTree::CPropTreeItemFileDialog*>(items[4]);
    }
    PropTree::CPropTreeItemSpinEdit<unsigned short>* Counter(size_t i) const
    {
        return dynamic_cast<PropTree::CPropTreeItemSpinEdit<unsigned short>*>(items[6 + i]);
    }
    // Sends a soft key and waits until the label shows the outcome again.
    bool Command(WPARAM key, const char* outcome = "MENU_OK")
    {
        page->SendMessage(WM_MODULEACTION, key);
        return pagetest::PumpUntil([&] { return Label() == outcome; });
    }

    CWnd parent;
    std::unique_ptr<CTestMainWindow> page;
    PropTree::CPropTreeItem* root = nullptr;  // owned by the tree
    std::vector<PropTree::CPropTreeItem*> items;
};

TEST_F(DataPage, TextsDatesAndNumbersAreDecodedFromTheSet)
{
    Bytes set(kSet, 0);
    const std::string article = "ART0123456";  // fills its field: no terminating 0
    std::copy(article.begin(), article.end(), set.begin());
    set[10] = 0;  // an empty tool number
    std::copy_n("M-7", 3, set.begin() + 20);
    set[30] = 29, set[31] = 2, set[32] = 0xD0, set[33] = 0x07;  // 29.02.2000
    std::copy_n("disk.geo", 8, set.begin() + 34);
    set[84] = 15, set[85] = 6, set[86] = 0, set[87] = 0;  // year 0
    set[98] = 0x2C, set[99] = 0x01;                       // diameter 300
    StoreSet(set);
    Open();
    EXPECT_TRUE(root->IsExpanded());
    EXPECT_EQ(TextOf(0), "ART0123456");
    EXPECT_EQ(TextOf(1), "");
    EXPECT_EQ(TextOf(2), "M-7");
    EXPECT_EQ(DateOf(3), 951782400) << "29.02.2000";
    EXPECT_EQ(std::string(Geometry()->m_sPath), "disk.geo");
    EXPECT_EQ(DateOf(5), 45792000) << "year 0 shows 15.06.1971";
    EXPECT_EQ(Counter(5)->m_Value, 300);
}

TEST_F(DataPage, DatesOutOfRangeLeaveTheDateItem)
{
    Open();
    struct Case {
        BYTE day, month;
    } const cases[] = {{0, 5}, {32, 5}, {10, 0}, {10, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month));
        Bytes set(kSet, 0);
        set[30] = c.day, set[31] = c.month, set[32] = 0xE8, set[33] = 0x07;
        set[84] = 1, set[85] = 1, set[86] = 0xE8, set[87] = 0x07;  // a valid date beside it
        StoreSet(set);
        ASSERT_TRUE(Command(kRead));
        EXPECT_EQ(DateOf(3), 0) << "the default of the read command stays";
        EXPECT_EQ(DateOf(5), 1704067200) << "01.01.2024";
    }
}

TEST_F(DataPage, AnEditedDiameterIsWrittenBackBlockByBlock)
{
    Open();
    sim.ClearReceived();
    Counter(5)->SetItemValue(static_cast<unsigned short>(250));
    ASSERT_TRUE(Command(kWrite));
    const std::vector<Bytes> requests = BlockRequests();
    ASSERT_EQ(requests.size(), 14u);
    EXPECT_EQ(requests[0], ReadRequest(12)) << "address 100 lies inside block 12";
    for (size_t i = 1; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].size(), 13u);
        EXPECT_EQ(requests[i][3], 11 + i) << "writes of blocks 12 to 24";
    }
    const Bytes memory = unit->Memory();
    EXPECT_EQ(memory[198], 0xFA);
    EXPECT_EQ(memory[199], 0x00);
    EXPECT_EQ(memory[96], CSimCurlew::InitialByte(96)) << "the block's bytes before the set are kept";
}

TEST_F(DataPage, AGeometryPathLongerThanItsFieldIsCutToFiftyCharacters)
{
    Open();
    const std::string path(60, 'g');
    Geometry()->m_sPath = path.c_str();
    ASSERT_TRUE(Command(kWrite));
    const Bytes memory = unit->Memory();
    EXPECT_EQ(std::string(memory.begin() + 134, memory.begin() + 184), path.substr(0, 50));
}

TEST_F(DataPage, AReadEndingInTimeoutShowsErrorWithEmptyItems)
{
    // The attach read runs with the usual time-out: on a loaded machine a short one could make
    // it resend, or fail, before the read under test starts.
    Open();
    page->SetTimeout(30);
    sim.ClearReceived();
    unit->SilenceBlock(-1);
    ASSERT_TRUE(Command(kRead, "ERROR"));
    EXPECT_FALSE(root->IsExpanded());
    EXPECT_EQ(TextOf(0), "");
    EXPECT_EQ(Counter(5)->m_Value, 0);
    EXPECT_EQ(BlockRequests().size(), 12u) << "3 attempts of 4 transmissions";
}

TEST_F(DataPage, AWriteWhileAReadRunsIsIgnored)
{
    Open();
    sim.ClearReceived();
    page->SendMessage(WM_MODULEACTION, kRead);
    page->SendMessage(WM_MODULEACTION, kWrite);  // the read's first block is still on its way
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Label() == "MENU_OK"; }));
    for (const Bytes& request : BlockRequests())
        EXPECT_EQ(request.size(), 5u) << "reads only";
    EXPECT_EQ(BlockRequests().size(), 13u);
}

}  // namespace
