// CSeriesStartupFiles on its own, with a recording host: what each bit of dbImport asks of the
// control (the view selection ended before the views go, the user functions' keys made again)
// and the diagnosis log switches it sets, a refused file asking for nothing; and Create writing
// the switches it reads into the file, through the transfer dialog on the host's window.
#include "vqapp/tarvos/SeriesStartupFiles.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace series_startup_files {

// Writes each call as text: "dialog", "end selection", and the model's announcement of replaced
// user functions, "functions".
class RecordingHost final : public CSeriesStartupHost {
public:
    RecordingHost(CWnd& window, CControlModel& model) : m_window(window)
    {
        model.userFunctionsReplaced.Connect([this] { m_calls.emplace_back("functions"); });
    }

    CWnd& DialogParent() override
    {
        m_calls.emplace_back("dialog");
        return m_window;
    }
    void EndViewSelection() override { m_calls.emplace_back("end selection"); }
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    CWnd& m_window;
    std::vector<std::string> m_calls;
};

class SeriesStartupFilesTest : public kvtest::TarvosTest {
protected:
    void TearDown() override
    {
        MDB_DeleteViews(-1, -1, ModuleType_Unknown);
        for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position)
            MDB_DeleteFunction(position);
        kvtest::TarvosTest::TearDown();
    }

    void SetSwitches(int autoShow, int autoHide)
    {
        m_around.logEvents.SetDoAutoShow(autoShow);
        m_around.logEvents.SetDoAutoHide(autoHide);
    }
    std::pair<int, int> Switches() const
    {
        return {m_around.logEvents.GetDoAutoShow(), m_around.logEvents.GetDoAutoHide()};
    }

    kvtest::CMachineDatabase m_database;
    kvtest::CContainerWindow m_window;
    kvtest::CPartsAround m_around;
    RecordingHost m_host{m_window, m_around.model};
    CSeriesStartupFiles m_files{m_host, m_around.model};
    kvtest::TempDir m_folder;
};

TEST_F(SeriesStartupFilesTest, EachImportBitAsksTheControlForItsOwnStepAndSetsTheLogSwitches)
{
    const std::string full = m_folder / "full.ibn";
    ASSERT_TRUE(kvtest::WriteFile(full, "<Falcon><views/><functions/>"
                                        "<logEvent><autoShow>0</autoShow><autoHide>1</autoHide></logEvent></Falcon>"));
    const std::string program = m_folder / "program.ibn";
    ASSERT_TRUE(kvtest::WriteFile(program, "<Falcon><cockpit_parameter/></Falcon>"));
    const std::string broken = m_folder / "broken.ibn";
    ASSERT_TRUE(kvtest::WriteFile(broken, "<Falcon><views>"));

    struct Case {
        const std::string& file;
        SHORT dbImport;
        SHORT result;
        std::vector<std::string> calls;
        std::pair<int, int> switches;
    };
    const Case cases[] = {
        {full, 0, 1, {}, {1, 0}},
        {full, 1, 1, {"end selection"}, {1, 0}},
        {full, 2, 1, {"functions"}, {1, 0}},
        {full, 4, 1, {}, {0, 1}},
        {full, 1 | 2 | 4, 1, {"end selection", "functions"}, {0, 1}},
        {program, 4, 1, {}, {1, 0}},  // no switches in the file: they stay
        {broken, 1 | 2 | 4, 0, {}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " dbImport " + std::to_string(c.dbImport));
        SetSwitches(1, 0);
        EXPECT_EQ(m_files.Import(c.file.c_str(), c.dbImport, nullptr, 0), c.result);
        EXPECT_EQ(m_host.Take(), c.calls);
        EXPECT_EQ(Switches(), c.switches);
    }
}

TEST_F(SeriesStartupFilesTest, CreateWritesTheLogSwitchesThroughTheTransferDialog)
{
    const std::string path = m_folder / "created.ibn";
    SetSwitches(0, 1);
    ASSERT_EQ(m_files.Create(path.c_str()), 1);
    EXPECT_EQ(m_host.Take(), std::vector<std::string>{"dialog"});
    CSeriesStartupDocument document;
    ASSERT_TRUE(document.Load(path.c_str()));
    int autoShow = -1;
    int autoHide = -1;
    ASSERT_TRUE(document.GetLogEvent(&autoShow, &autoHide));
    EXPECT_EQ(autoShow, 0);
    EXPECT_EQ(autoHide, 1);
}

// Imported access rights that cannot be saved (no room on the disk for the store) are not lost
// without a word: the reason is logged and the operator, who asked for the import, is told.
TEST_F(SeriesStartupFilesTest, ImportedRightsThatCannotBeSavedAreLoggedAndTold)
{
    const std::string file = m_folder / "rights.ibn";
    ASSERT_TRUE(kvtest::WriteFile(file, "<Falcon><rights><pwd config=\"12\" s=\"3132\"><observer><value>o</value>"
                                        "</observer></pwd></rights></Falcon>"));
    // A store larger than the file-size limit below: its new copy cannot be written.
    const std::string store = GetXmlDatabasePath().GetString();
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(config.SetString("test\\padding", ("v" + std::to_string(i)).c_str(),
                                       std::string(CVQXMLConfig::kMaxValueLength, 'x').c_str()),
                      1);
        ASSERT_EQ(config.Save(), 1);
    }
    const std::string before = kvtest::ReadFile(store);
    platform::ScopedMessageBoxAnswer boxes;
    SHORT result = 0;
    {
        kvtest::ScopedFileSizeLimit full(64 * 1024);
        ASSERT_TRUE(full.Active());
        result = m_files.Import(file.c_str(), 4, nullptr, 0);
    }
    EXPECT_EQ(result, 1);  // the file was read
    EXPECT_EQ(kvtest::ReadFile(store), before);
    EXPECT_TRUE(Logged("ImportSeriesStartup: the access rights could not be saved: Cannot write the file '" + store +
                       "': There is not enough space on the disk."));
    const std::vector<platform::MessageBoxRequest> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Korvel Cockpit");
    EXPECT_EQ(shown[0].text.rfind("Die Einstellungen der Serienstart-Datei konnten nicht gespeichert werden.\n\n"
                                  "Cannot write the file '",
                                  0),
              0u)
        << shown[0].text;
    EXPECT_TRUE(shown[0].type & MB_ICONERROR);
    CVQXMLConfig config;
    ASSERT_EQ(config.Open(), 1);
    EXPECT_NE(config.GetString("system_4700\\pwd", "value", ""), "12");
}

}  // namespace series_startup_files
}  // namespace
