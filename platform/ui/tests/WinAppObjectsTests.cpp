// Several application objects alive at once (as tests make them): the one made last is the
// application while it lives, whichever of the others goes first; never a destroyed one.
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <memory>

TEST(WinAppObjects, TheLastMadeLiveObjectIsTheApplication)
{
    CWinApp* const before = AfxGetApp();
    auto a = std::make_unique<CWinApp>("A");
    EXPECT_EQ(AfxGetApp(), a.get());
    auto b = std::make_unique<CWinApp>("B");
    auto c = std::make_unique<CWinApp>("C");
    EXPECT_EQ(AfxGetApp(), c.get());
    b.reset();  // one in the middle goes
    EXPECT_EQ(AfxGetApp(), c.get());
    a.reset();  // the first goes while a later one lives
    EXPECT_EQ(AfxGetApp(), c.get());
    auto d = std::make_unique<CWinApp>("D");
    EXPECT_EQ(AfxGetApp(), d.get());
    d.reset();
    EXPECT_EQ(AfxGetApp(), c.get());
    c.reset();
    EXPECT_EQ(AfxGetApp(), before);
}
