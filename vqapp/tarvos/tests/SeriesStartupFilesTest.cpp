// CSeriesStartupFiles on its own, with a recording host: what each bit of dbImport asks of the
// control (the view selection ended before the views go, the user functions' keys made again)
// and the diagnosis log switches it sets, a refused file asking for nothing; and Create writing
// the switches it reads into the file, through the transfer dialog on the host's window.
#include "vqapp/tarvos/SeriesStartupFiles.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "platform/testing/TempDir.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace series_startup_files {

// Writes each call as text: "dialog", "end selection", "functions".
class RecordingHost final : public CSeriesStartupHost {
public:
    explicit RecordingHost(CWnd& window) : m_window(window) {}

    CWnd& DialogParent() override
    {
        m_calls.emplace_back("dialog");
        return m_window;
    }
    void EndViewSelection() override { m_calls.emplace_back("end selection"); }
    void UserFunctionsReplaced() override { m_calls.emplace_back("functions"); }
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

    kvtest::ControlHolder m_control;  // opens the machine database
    kvtest::CContainerWindow m_window;
    kvtest::CPartsAround m_around;
    RecordingHost m_host{m_window};
    CSeriesStartupFiles m_files{m_host, m_around.modules, m_around.logEvents};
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

}  // namespace series_startup_files
}  // namespace
