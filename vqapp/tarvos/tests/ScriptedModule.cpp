/*
 * A module double that records screen changes and answers menu queries from its own fields,
 * without loading pages or touching stored views.
 */
#include "ScriptedModule.h"

#include <gtest/gtest.h>

namespace kvtest {

CScriptedModule::CScriptedModule(CWnd* control, int address, int moduleType, const char* label, int bareViews)
    : CModule(address, moduleType, moduleType, label)
{
    EXPECT_TRUE(Create(nullptr, "", WS_CHILD, CRect(0, 0, 65, 19), control, 1, nullptr));
    for (int i = 0; i < bareViews; ++i)
        m_viewList.AddTail(new CModuleView(&m_viewList));
}

CScriptedModule::~CScriptedModule()
{
    // Destroying the control first takes this child window with it.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CScriptedModule::SelectPage(int page, int /*saveFirst*/)
{
    pages.push_back(page);
    m_nPage = page;
}

void CScriptedModule::GetMenu(int* codes, CString* captions, CModule** owners)
{
    // Only entry 0 is written; the caller's other entries keep their values.
    codes[0] = kKeyCode;
    captions[0] = m_strLabel;
    owners[0] = this;
}

}  // namespace kvtest
