// CControlLanguage on its own, with a recording host: a language the library offers is selected
// and the window painted again (when there is one), a name it lacks changes nothing, "opc" takes
// the NC's language and lets the NC choose from then on; and the help file without a module.
#include "vqapp/tarvos/ControlLanguage.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "platform/com/Bstr.h"
#include "vqapp/tarvos/ControlKeyEvents.h"
#include "vqapp/tarvos/NcCoupling.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace control_language {

// Writes each call as text: "redraw".
class RecordingHost final : public CControlLanguageHost {
public:
    bool HasWindow() const override { return withWindow; }
    void Redraw() override { m_calls.emplace_back("redraw"); }
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

    bool withWindow = true;

private:
    std::vector<std::string> m_calls;
};

class ControlLanguageTest : public kvtest::TarvosTest {
protected:
    void TearDown() override
    {
        ::SelectLanguage("Deutsch");
        kvtest::TarvosTest::TearDown();
    }

    kvtest::CMachineDatabase m_database;  // the function menu a new language builds again reads it
    kvtest::CPartsAround m_around;
    CControlKeyEvents m_keyEvents{m_around.hosts, m_around.model};
    RecordingHost m_host;
    CControlLanguage m_language{m_host, m_around.model};
    CNcCoupling m_nc{m_around.hosts, m_around.model};  // hears the container's choice through the model
};

TEST_F(ControlLanguageTest, AnOfferedLanguageIsSelectedAndPaintedAndTheNcChoosesAfterOpc)
{
    struct Step {
        const char* name;
        bool withWindow;
        SHORT result;
        std::vector<std::string> calls;
        const char* language;  // selected afterwards
        bool fromNc;
    };
    const Step steps[] = {
        {"English", true, 1, {"redraw"}, "English", false},
        {"Klingon", true, 0, {}, "English", false},
        {"opc", true, 1, {"redraw"}, "English", true},
        {"Deutsch", false, 1, {}, "Deutsch", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        m_host.withWindow = step.withWindow;
        EXPECT_EQ(m_language.SelectLanguage(step.name), step.result);
        EXPECT_EQ(m_host.Take(), step.calls);
        EXPECT_EQ(GetCurrentLanguage(), step.language);
        EXPECT_EQ(m_nc.LanguageFromNc(), step.fromNc);
    }
}

TEST_F(ControlLanguageTest, WithoutAModuleTheHelpIsTheControlsFileWithoutATopic)
{
    BSTR file = nullptr;
    BSTR topic = nullptr;
    EXPECT_EQ(m_language.OnlineHelp(&file, &topic), 1);
    EXPECT_EQ(platform::BstrToUtf8(file), (CString("ONLINE_HELP_PREFIX") + "_Falcon.chm").GetString());
    EXPECT_EQ(platform::BstrToUtf8(topic), "");
    SysFreeString(file);
    SysFreeString(topic);
}

}  // namespace control_language
}  // namespace
