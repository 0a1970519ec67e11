// The sizes the settings screens give the mechanical balancer's page, and the walk through them
// that the page's layout tests share: the page moved to each size, checked, and drawn into a
// picture below the build folder.
#pragma once

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace mechbaltest {

// The page's size in the control's client area `control`.
struct PageSize {
    const char* control;
    int width;
    int height;
};

// `check(size)` after the page took each size; the picture goes to artifacts/<picture>-<control>.png.
template <class Check>
void InEachSize(CWnd* page, std::initializer_list<PageSize> sizes, const std::string& picture, Check check)
{
    const std::string folder = kvtest::BuildPath("artifacts");
    std::filesystem::create_directories(folder);
    for (const PageSize& size : sizes) {
        SCOPED_TRACE(size.control);
        page->MoveWindow(0, 0, size.width, size.height);
        pagetest::Pump();
        check(size);
        EXPECT_TRUE(platform::RenderWindowToPng(page, folder + "/" + picture + "-" + size.control + ".png"));
    }
}

}  // namespace mechbaltest
