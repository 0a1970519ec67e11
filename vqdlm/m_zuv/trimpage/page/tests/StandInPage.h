// The fixtures of the tests of the page's helpers on their own: StandInPage, a stand-in page
// window (a plain child of a view window that records what reaches it), and StandInViews, the
// page's views made on a visible 600 x 440 stand-in, their tab control where the page's size
// handler puts it (4 pixels inside the page).
// Thread: the test's thread (the user-interface thread). Owned by GoogleTest (one per test).
#pragma once

#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"
#include "vqdlm/m_zuv/trimpage/page/Views.h"
#include "vqdlm/testing/PageTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace trimpagetest {

class StandInPage : public ::testing::Test {
protected:
    void MakePage(const CRect& rect, DWORD style)
    {
        view = std::make_unique<pagetest::CViewWindow>();
        ASSERT_TRUE(page.Create(nullptr, "", style, rect, view.get(), 1, nullptr));
    }
    void TearDown() override
    {
        page.DestroyWindow();
        view.reset();
    }

    std::unique_ptr<pagetest::CViewWindow> view;
    CWnd page;
};

class StandInViews : public StandInPage {
protected:
    void SetUp() override
    {
        Trimpage::RegisterInputDialogTemplates();  // the library does it when it loads
        ASSERT_NO_FATAL_FAILURE(MakePage(CRect(0, 0, 600, 440), WS_CHILD | WS_VISIBLE));
        views.Create(page, 0x808080, 0xC0C0C0);
        views.TabCtrl().MoveWindow(4, 4, 592, 432);
    }
    // The tab control's client size, as the size handler passes it.
    CRect Tab() const
    {
        CRect client;
        views.TabCtrl().GetClientRect(&client);
        return client;
    }

    Trimpage::CPreBalViews views;
};

}  // namespace trimpagetest
