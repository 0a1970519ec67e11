// Series start-up files made and read by the control on real files: the views of the free
// screens and a gauging device's memory image (from the simulated gauging device over loopback
// TCP) go into the document beside what the control-center program wrote there, and come back
// into the database and the device; the gauging module asks for no data while the transfer runs.
#include "BusTestSupport.h"
#include "ControlTestAccess.h"

#include "SimGaging.h"
#include "platform/core/Timers.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqapp/tarvos/modules/xmltransfer/XMLTransferDlg.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace series_startup_test {

using namespace kvtest;

namespace {

using simmodule::Bytes;

// The bus address shared by the simulated device, the module object, and the test view and
// function. It must be the same in all of them: the import is asked for this address, and
// StoredViews looks the views up by it.
constexpr BYTE kTransferGaging = 9;

// Counts hits that do not overlap: each search starts behind the last hit. The part must not be
// empty, since an empty one is found at the same place again and the loop would not end.
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Samples the gauging module's transfer flag while the transfer dialog runs.
CModuleGaging* g_sampled = nullptr;
// Latches to true on the first sample that sees the flag and stays so until a test clears it. The
// flag is 0 again when the control's call returns, so a look afterwards could not show that it had
// been set.
bool g_sawTransfer = false;
// A timer procedure gets no pointer to the fixture, hence the globals. It runs when a message loop
// of this thread dispatches the timer, as the transfer dialog's own loop does while the control's
// call is still blocked in it.
void CALLBACK Sample(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_sampled != nullptr && g_sampled->m_bSetTransfer)
        g_sawTransfer = true;
}

// The order in SetUp matters: the bus is connected before the module object is added, and the
// sampler starts last, when the pointer it reads is already set.
class SeriesStartup : public BusTest {
protected:
    void SetUp() override
    {
        BusTest::SetUp();
        StartBus({{kTransferGaging, simmodule::kGagingTypeCode}});
        Connect();
        gaging = new CModuleGaging(&*m_control, kTransferGaging, "   G:09");
        AddModuleObject(gaging);
        gaging->m_bOnline = 1;
        // The divisor is static and so holds for the modules of later tests too; TearDown sets it
        // back to 1. The sampler's 5 ms period is shorter than this tick, so samples fall between
        // the steps of a transfer.
        CDeviceModule::SetTimerDivisor(5);  // the transfer ticks every 30 ms
        g_sampled = gaging;
        g_sawTransfer = false;
        sampler = ::SetTimer(nullptr, 0, 5, Sample);
    }
    void TearDown() override
    {
        ::KillTimer(nullptr, sampler);
        // The timer is stopped and the pointer cleared before the base fixture takes down the
        // rest, so that no late tick reads a module that is gone.
        g_sampled = nullptr;
        CDeviceModule::SetTimerDivisor(1);
        MDB_DeleteViews(-1, -1, ModuleType_Unknown);
        // The count is read once and the positions are walked from the highest down, so each one
        // is reached whether or not a deletion moves the functions behind it.
        for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position)
            MDB_DeleteFunction(position);
        BusTest::TearDown();
    }
    // The cast is unchecked. It holds because SetUp started the device at this address with the
    // gauging type code.
    simmodule::CSimGaging& Device() { return *static_cast<simmodule::CSimGaging*>(m_sim->Device(kTransferGaging)); }
    // The page, address and type must match what StoredViews asks for, or the view would not be
    // found after the import. Fields not set here are zero.
    static _DLLView_ View()
    {
        _DLLView_ view{};
        view.PageID = 2;
        view.ModuleID = kTransferGaging;
        view.ModuleType = ModuleType_VUVERI;
        std::strcpy(view.DLLName, "measureview.dll");
        view.PosX = 10;
        view.PosY = 30;
        view.SizeX = 200;
        view.SizeY = 150;
        view.Config1 = 7;
        view.Color2 = 0x00FF00;
        std::strcpy(view.Label1, "Gauge 1");
        return view;
    }

    // The two language texts differ, as do the numbers and the option text, so that fields swapped
    // on the way into the file or back show up in the comparisons.
    static _MacroFN_ Function()
    {
        _MacroFN_ function{};
        std::strcpy(function.Language1, "Wash");
        std::strcpy(function.Language16, "Lavage");
        function.ModuleID = kTransferGaging;
        function.ModuleType = ModuleType_VUVERI;
        function.PageID = 4;
        function.Set = 3;
        function.Option2 = 22;
        std::strcpy(function.Option6, "six");
        return function;
    }
    // The stored views of the gauging module's screen 2 (a whole walk).
    static std::vector<_DLLView_> StoredViews()
    {
        std::vector<_DLLView_> views;
        _DLLView_ view{};
        // The walk starts with a zeroed view and hands the last result in again each time. A
        // return of 0 means that a view was found; another value ends the walk.
        while (MDB_GetView(2, kTransferGaging, ModuleType_VUVERI, &view) == 0)
            views.push_back(view);
        return views;
    }

    CModuleGaging* gaging = nullptr;
    UINT_PTR sampler = 0;
    platform::ScopedUiInteractive interactive{true};  // the transfer dialog runs its own loop
    TempDir files;
};

TEST_F(SeriesStartup, ViewsAndTheGaugingImageGoIntoTheFileAndBack)
{
    constexpr size_t kImage = CXMLTransferDlg::kImageBlocks * CXMLTransferDlg::kBlockSize;
    Bytes image(kImage);
    // The i / 64 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is 4
    // (3328 + 4, cut to a byte). With i * 13 alone, many swapped blocks would look alike.
    for (size_t i = 0; i < kImage; ++i)
        image[i] = static_cast<BYTE>(i * 13 + i / 64);
    Device().SetImage(image);
    _DLLView_ stored = View();
    // The two database calls report success in opposite ways: MDB_AddView returns 0, while
    // MDB_AddFunction below returns a value other than 0.
    ASSERT_EQ(MDB_AddView(&stored), 0);
    _MacroFN_ function = Function();
    ASSERT_NE(MDB_AddFunction(0, &function), 0);
    // The control-center program wrote its part first.
    const std::string path = files / "machine.ibn";
    // The file exists before the export, so CreateSeriesStartup has to add to it. Writing a new
    // file would lose this element, which is looked for again below.
    ASSERT_TRUE(
        WriteFile(path, "<Falcon><cockpit_parameter><ini_section name=\"Language\"/></cockpit_parameter></Falcon>"));

    EXPECT_EQ(m_control->CreateSeriesStartup(path.c_str()), 1);
    EXPECT_TRUE(g_sawTransfer) << "the gauging module was told of the transfer";
    EXPECT_EQ(gaging->m_bSetTransfer, 0) << "and of its end";

    CSeriesStartupDocument document;
    ASSERT_TRUE(document.Load(path.c_str()));
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("<cockpit_parameter>"), std::string::npos) << "the program's part is kept";
    EXPECT_EQ(document.GetSetCount(kTransferGaging), -1);
    // Only opening tags are counted, because the closing tag has a slash behind its bracket and
    // does not match. The count is that of the blocks, one element for each.
    EXPECT_EQ(CountOf(text, "<dta-block>"), 128u);
    Bytes read(kImage);
    ASSERT_TRUE(document.GetDtaBlock(kTransferGaging, read.data()));
    EXPECT_EQ(read, image);
    _DLLView_ view{};
    ASSERT_TRUE(document.GetFirstView(&view));
    EXPECT_STREQ(view.DLLName, "measureview.dll");
    EXPECT_EQ(view.ModuleType, ModuleType_VUVERI);
    EXPECT_EQ(view.Config1, 7);
    EXPECT_EQ(view.Color2, 0x00FF00);
    EXPECT_STREQ(view.Label1, "Gauge 1");
    // No second view may follow: the file holds just the one that was stored. The functions are
    // checked in the same way below.
    EXPECT_FALSE(document.GetNextView(&view));
    _MacroFN_ read_function{};
    ASSERT_TRUE(document.GetFirstFunction(&read_function));
    EXPECT_STREQ(read_function.Language1, "Wash");
    EXPECT_STREQ(read_function.Language16, "Lavage");
    EXPECT_EQ(read_function.ModuleType, ModuleType_VUVERI);
    EXPECT_EQ(read_function.Set, 3);
    EXPECT_STREQ(read_function.Option6, "six");
    EXPECT_FALSE(document.GetNextFunction(&read_function));

    // Another machine: no views, an empty device.
    MDB_DeleteViews(-1, -1, ModuleType_Unknown);
    MDB_DeleteFunction(0);
    // With a zeroed device the comparison after the import can succeed only if the image really
    // travelled from the file to the device.
    Device().SetImage(Bytes(kImage, 0));
    g_sawTransfer = false;
    SHORT addresses[] = {kTransferGaging};
    // The second argument is a set of bits. Together 1 and 2 bring back the views, the device
    // image and the functions; 2 is the functions' bit, which another test passes alone. The last
    // argument is the length of the address array.
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 1 | 2, addresses, 1), 1);
    ASSERT_EQ(MDB_GetNumberOfFunctions(), 1);
    _MacroFN_ imported{};
    ASSERT_NE(MDB_GetFunction(0, &imported), 0);
    EXPECT_STREQ(imported.Language16, "Lavage");
    EXPECT_EQ(imported.Option2, 22);
    // Key 1 carries code 8 as soon as the import has brought a function, without a new choice of
    // menu. With no functions it is 0x1000, as the test of the empty element shows.
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentCode(*m_control, 1), 8) << "the key of the user functions";
    EXPECT_TRUE(g_sawTransfer);
    EXPECT_EQ(Device().Image(), image);
    const std::vector<_DLLView_> restored = StoredViews();
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_STREQ(restored[0].DLLName, "measureview.dll");
    EXPECT_EQ(restored[0].Config1, 7);
    EXPECT_STREQ(restored[0].Label1, "Gauge 1");
}

TEST_F(SeriesStartup, AnUnreadableFileIsNotImportedAndNothingChanges)
{
    _DLLView_ stored = View();
    ASSERT_EQ(MDB_AddView(&stored), 0);
    const std::string path = files / "broken.ibn";
    // Neither element is closed, so parsing fails. The import must find this out before it deletes
    // stored views, or the view added above would be lost with nothing to replace it.
    ASSERT_TRUE(WriteFile(path, "<Falcon><views>"));
    SHORT addresses[] = {kTransferGaging};
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 1, addresses, 1), 0);
    EXPECT_EQ(StoredViews().size(), 1u) << "the views stay";
    // Nothing asked of the file: parsed, nothing changed, 1.
    const std::string empty = files / "empty.ibn";
    ASSERT_TRUE(WriteFile(empty, "<Falcon/>"));
    // With no bits set, a null address array with length 0 is accepted. The flag check below
    // covers both imports, since nothing has cleared the flag in between.
    EXPECT_EQ(m_control->ImportSeriesStartup(empty.c_str(), 0, nullptr, 0), 1);
    EXPECT_FALSE(g_sawTransfer);
}

TEST_F(SeriesStartup, AFileWithAnEmptyFunctionsElementEmptiesTheFunctionsAndTheirKey)
{
    _MacroFN_ function = Function();
    ASSERT_NE(MDB_AddFunction(0, &function), 0);
    const std::string path = files / "nofunctions.ibn";
    ASSERT_TRUE(WriteFile(path, "<Falcon><functions/></Falcon>"));
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 2, nullptr, 0), 1);
    EXPECT_EQ(MDB_GetNumberOfFunctions(), 0);
    // Both places are checked: the menu table, from which the key would come back when the menu is
    // next laid on the keys, and the keys as they stand now.
    EXPECT_EQ(CTarvosCtrlTestAccess::MenuCode(*m_control, 0, 1), 0x1000);
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentCode(*m_control, 1), 0x1000);
}

TEST_F(SeriesStartup, TheAccessSettingsOfTheFileGoIntoTheStore)
{
    const char* const levels[] = {"observer", "operator", "expert", "administrator"};
    CString before[4];
    CString beforeConfig;
    CString beforeTable;
    {
        // Each store object lives in its own block, so it is gone before the import works on the
        // stored settings, and a new object reads what was really kept.
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        beforeConfig = store.GetString("system_4700\\pwd", "value", "03");
        beforeTable = store.GetString("system_4700\\pwd", "S", "363961");
        for (int i = 0; i < 4; ++i)
            before[i] = store.GetStoredPassword(levels[i]);
    }
    // Stored forms as another machine keeps them: made here, then taken out of the store again.
    CString operatorForm;
    CString adminForm;
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        store.SetPasswordForLevel(0x01000000, "alpha");
        store.SetPasswordForLevel(0x03000000, "beta");
        operatorForm = store.GetStoredPassword("operator");
        adminForm = store.GetStoredPassword("administrator");
        // The old forms go back before Save, so the store on disk never holds the new ones. When
        // they turn up later, they can only have come from the file.
        for (int i = 0; i < 4; ++i)
            store.SetStoredPassword(levels[i], before[i]);
        store.Save();
    }
    ASSERT_FALSE(operatorForm.IsEmpty());
    ASSERT_NE(operatorForm, adminForm);
    const std::string path = files / "rights.ibn";
    // The expert entry carries the form this store already has, so importing it changes nothing.
    // The operator and administrator forms are new and differ from each other, which would show a
    // mix-up of levels.
    const std::string rights = std::string("<Falcon><rights><pwd config=\"12\" s=\"313233\">") +
                               "<observer><value></value></observer><operator><value>" + operatorForm.GetString() +
                               "</value></operator><expert><value>" + before[2].GetString() +
                               "</value></expert><administrator><value>" + adminForm.GetString() +
                               "</value></administrator></pwd></rights></Falcon>";
    ASSERT_TRUE(WriteFile(path, rights));
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 1, nullptr, 0), 1);
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        EXPECT_EQ(store.GetStoredPassword("operator"), before[1]) << "bit 4 not set: untouched";
    }
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 4, nullptr, 0), 1);
    CVQXMLConfig store;
    ASSERT_EQ(store.Open(), 1);
    // These checks do not stop the test on a mismatch, so the lines below still put the old
    // settings back into the store, which outlives the test.
    EXPECT_EQ(store.GetString("system_4700\\pwd", "value", ""), "12");
    EXPECT_EQ(store.GetString("system_4700\\pwd", "S", ""), "313233");
    EXPECT_EQ(store.GetStoredPassword("operator"), operatorForm);
    EXPECT_EQ(store.GetStoredPassword("administrator"), adminForm);
    store.SetString("system_4700\\pwd", "value", beforeConfig);
    store.SetString("system_4700\\pwd", "S", beforeTable);
    for (int i = 0; i < 4; ++i)
        store.SetStoredPassword(levels[i], before[i]);
    store.Save();
}

TEST_F(SeriesStartup, TheDiagnosisLogSwitchesAndTheOpcConnectionsGoIntoTheFileAndBack)
{
    CLogEventHandler& switches = CTarvosCtrlTestAccess::LogEvents(*m_control);
    switches.SetDoAutoShow(0);
    switches.SetDoAutoHide(1);
    COpcDatabase& opc = COpcDatabase::GetInstance();
    // The reference is held under a name, and Release at the end of the test must give the same
    // one.
    ASSERT_TRUE(opc.AddRef("SeriesStartupTest"));
    opc.DeleteAllOpcConnections();
    ASSERT_EQ(opc.SetOpcServer("Line 1", "OPC.First"), 1);
    ASSERT_EQ(opc.SetOpcServer("Line 2", "OPC.Second"), 1);
    // The item contains a quote and SQL text on purpose. It has to pass through the database and
    // the file as a plain value and come back character for character.
    ASSERT_EQ(opc.SetOpcLinkDescription("Line 2", "DriveLoad", "/Channel/load'; DROP TABLE x", "R4"), 1);
    ASSERT_EQ(opc.SelectOpcServer("Line 2"), 1);
    const std::string path = files / "opc.ibn";
    ASSERT_EQ(m_control->CreateSeriesStartup(path.c_str()), 1);
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("<autoShow>0</autoShow>"), std::string::npos) << text;
    EXPECT_NE(text.find("<autoHide>1</autoHide>"), std::string::npos);
    EXPECT_EQ(text.find("<Active>"), text.rfind("<Active>")) << "only the selected connection is active";

    // Another machine: other switches, one other connection.
    switches.SetDoAutoShow(1);
    switches.SetDoAutoHide(0);
    opc.DeleteAllOpcConnections();
    opc.SetOpcServer("Elsewhere", "OPC.Else");
    opc.SelectOpcServer("Elsewhere");
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 1, nullptr, 0), 1);
    EXPECT_EQ(switches.GetDoAutoShow(), 1) << "bit 4 not set: untouched";
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 4, nullptr, 0), 1);
    EXPECT_EQ(switches.GetDoAutoShow(), 0);
    EXPECT_EQ(switches.GetDoAutoHide(), 1);
    // A newly made handler reads 0 too, so the import has stored the switch and not just changed
    // the control's own object.
    EXPECT_EQ(CLogEventHandler().GetDoAutoShow(), 0) << "kept in the log settings";
    Base::CStringArray names;
    opc.GetConnectionNames(names);
    // The connections are replaced and not merged: "Elsewhere" plus the two from the file would
    // make three.
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names.Find("Elsewhere"), -1);
    EXPECT_EQ(opc.GetSelectedConnectionName(), "Line 2");
    EXPECT_EQ(opc.GetOpcServer("Line 1"), "OPC.First");
    CString item;
    CString type;
    ASSERT_EQ(opc.GetOpcLinkDescription("Line 2", "DriveLoad", item, type), 1);
    EXPECT_EQ(item, "/Channel/load'; DROP TABLE x");
    EXPECT_EQ(type, "R4");
    switches.SetDoAutoShow(1);
    opc.DeleteAllOpcConnections();
    opc.Release("SeriesStartupTest");
}

}  // namespace

}  // namespace series_startup_test
