// The soft-key helper of the page on its own: a child window of a recording view window stands
// for the page; what the view received is what the control would get.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"
#include "vqdlm/testing/PageTestHost.h"

#include "StandInPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace trimpagetest::softkeystests {
namespace {

using namespace Trimpage;

using SoftKeyMessage = std::tuple<UINT, WPARAM, LPARAM>;

std::vector<SoftKeyMessage> SoftKeyMessages(const pagetest::CViewWindow& view)
{
    std::vector<SoftKeyMessage> messages;
    for (const pagetest::ParentMessage& m : view.received)
        messages.emplace_back(m.message, m.wParam, m.lParam);
    return messages;
}

class SoftKeys : public StandInPage {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakePage(CRect(0, 0, 10, 10), WS_CHILD)); }

    CPreBalSoftKeys keys{page};
};

constexpr UINT kMenu = trimpage::kMsgSetPrebalMenu;
constexpr UINT kKeys = trimpage::kMsgEnableButtons;

TEST_F(SoftKeys, EachOperationSendsItsMessagesInOrderAndKeepsTheMaskItSent)
{
    keys.SetPrebalMenu(9, 239);
    keys.EnableKeys(160);
    keys.SendMenu(10, 255);
    keys.SendMenu(4, 0);
    keys.SendKeysAgain();
    const std::vector<SoftKeyMessage> expected = {
        {kMenu, 9, 0}, {kKeys, 239, 0}, {kKeys, 160, 0}, {kMenu, 10, 255}, {kMenu, 4, 0}, {kKeys, 160, 0},
    };
    EXPECT_EQ(SoftKeyMessages(*view), expected);
    EXPECT_EQ(keys.GetKeyMask(), 160u) << "a menu alone leaves the mask";
}

TEST_F(SoftKeys, TheWholeMaskGoesOut)
{
    // Masks are 64 bits wide; the message carries them in wParam.
    const uint64_t wide = 0x8000000000000001ull;
    keys.EnableKeys(wide);
    ASSERT_EQ(view->received.size(), 1u);
    EXPECT_EQ(static_cast<uint64_t>(view->received[0].wParam), wide);
}

TEST_F(SoftKeys, WithoutAParentTheMaskIsOnlyKept)
{
    CWnd alone;
    CPreBalSoftKeys orphan(alone);
    orphan.SetPrebalMenu(2, 159);
    orphan.SendKeysAgain();
    EXPECT_EQ(orphan.GetKeyMask(), 159u);
    EXPECT_TRUE(view->received.empty());
}

}  // namespace
}  // namespace trimpagetest::softkeystests
