// The removal of the root-folder registry value from the process's private registry, and the
// captured rectangle of a real window.
#include "tools/manager/ManagerPaths.h"
#include "tools/manager/ManagerWindowRect.h"

#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// DeleteRootDirValue is called in four states: read rights only, no key open, value present, value
// already deleted. Only the third returns true, so the result tells that a value was removed, not
// merely that it is absent.
TEST(ManagerPaths, RootDirValueIsDeletedOnceFromAWritableKey)
{
    const char* key = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
    {
        CZRRegistryEx writer;
        ASSERT_TRUE(writer.Open(HKEY_LOCAL_MACHINE, key, KEY_ALL_ACCESS));
        ASSERT_TRUE(writer.WriteString("KORVEL_ROOT_DIR", "/opt/korvel"));
        ASSERT_TRUE(writer.WriteString("OTHER", "kept"));
    }
    CZRRegistryEx reader;
    ASSERT_TRUE(reader.Open(HKEY_LOCAL_MACHINE, key, KEY_READ));
    EXPECT_FALSE(DeleteRootDirValue(reader));  // read rights only

    CZRRegistryEx registry;
    EXPECT_FALSE(DeleteRootDirValue(registry));  // closed
    ASSERT_TRUE(registry.Open(HKEY_LOCAL_MACHINE, key, KEY_ALL_ACCESS));
    EXPECT_TRUE(DeleteRootDirValue(registry));
    EXPECT_FALSE(DeleteRootDirValue(registry));  // already gone
    // OTHER is read back to show that the deletion takes one value and leaves its neighbour in the
    // key.
    CString value;
    EXPECT_FALSE(registry.ReadString("KORVEL_ROOT_DIR", value));
    EXPECT_TRUE(registry.ReadString("OTHER", value));
    EXPECT_STREQ(value.GetString(), "kept");
}

TEST(ManagerWindowRect, CapturesLeftTopWidthAndHeight)
{
    managertest::CTestWindow window;
    // The four numbers differ from one another and from the 420 x 240 at (0, 0) of creation, so
    // swapped fields or an ignored move would show.
    window.SetWindowPos(nullptr, 33, 44, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    const CZRWndPosition captured = CaptureWindowRect(&window);
    EXPECT_EQ(captured.m_nX, 33);
    EXPECT_EQ(captured.m_nY, 44);
    EXPECT_EQ(captured.m_nWidth, 300);
    EXPECT_EQ(captured.m_nHeight, 200);

    // The C++ object outlives its window here, so the next call passes a valid pointer without a
    // window behind it.
    window.DestroyWindow();
    EXPECT_TRUE(IsWindowRectUnset(CaptureWindowRect(&window)));
    EXPECT_TRUE(IsWindowRectUnset(CaptureWindowRect(nullptr)));
}

}  // namespace
