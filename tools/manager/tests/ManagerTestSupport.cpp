#include "ManagerTestSupport.h"

namespace {

[[maybe_unused]] const bool g_managerApplication = kvtest::ui::UseApplication("cockpitmanager_tests");

}  // namespace

namespace managertest {

CTestWindow::CTestWindow()
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    CreateEx(0, windowClass, "manager test", WS_POPUP | WS_VISIBLE, 0, 0, 420, 240, nullptr, nullptr);
}

CTestWindow::~CTestWindow()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

}  // namespace managertest
