// CControlParts over a model, without a control: what one part's change means to another passes
// through the model's announcements.
#include "vqapp/tarvos/ControlParts.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"

#include <gtest/gtest.h>

namespace {
namespace control_parts {

class ControlPartsTest : public kvtest::TarvosTest {
protected:
    kvtest::CPartsAround m_around;
    CControlWindowHost m_windowHost{m_around.hosts.window};
};

TEST_F(ControlPartsTest, TheLanguageSourceReachesTheNcCouplingThroughTheModel)
{
    CControlParts parts(m_around.model, m_around.hosts.All(m_windowHost));
    for (bool fromNc : {true, false, true}) {
        SCOPED_TRACE(fromNc);
        m_around.model.languageSourceChosen(fromNc);
        EXPECT_EQ(parts.Nc().LanguageFromNc(), fromNc);
    }
}

}  // namespace control_parts
}  // namespace
