/*
 * Turns a click on a link of the welcome page into its action: a command posted to the main
 * window, the event log view, one of two setup tools, or closing the manager.
 */
#include "tools/manager/PageWelcome.h"

#include "platform/ui/UserApi.h"
#include "tools/manager/ManagerTasks.h"
#include "tools/manager/ManagerIds.h"
#include "vqlib/vqbas/ToolStarters.h"

CPageWelcome::CPageWelcome() : CManagerPage(IDD_PAGE_WELCOME, "GENERIC_WELCOME", kManagerPageTextOnly)
{
    RegisterManagerPageTemplate(IDD_PAGE_WELCOME, "Welcome", kManagerPageHeightDlu);
}

CPageWelcome::~CPageWelcome() = default;

// The tests are separate ifs, not a chain, so a target that matches several keywords runs each of
// those actions in this order.
void CPageWelcome::OnLinkClicked(const CString& target)
{
    if (HasKeyword(target, "ID_CONTEXT_COMPORTS"))
        PostToMainWindow(ID_CONTEXT_COMPORTS);
    if (HasKeyword(target, "ID_CONTEXT_PROXY"))
        PostToMainWindow(ID_CONTEXT_PROXY);
    if (HasKeyword(target, "ID_CONTEXT_VOXA"))
        PostToMainWindow(ID_CONTEXT_VOXA);
    if (HasKeyword(target, "ID_CONTEXT_SYSTEM"))
        PostToMainWindow(ID_CONTEXT_SYSTEM);
    if (HasKeyword(target, "SERVICE_VIEWLOG"))
        OpenEventLogView();
    if (HasKeyword(target, "SERVICE_SETCOM"))
        StartRelaysetup();
    if (HasKeyword(target, "SERVICE_DEVCONFIG"))
        StartNodesetup();
    if (HasKeyword(target, "WELCOME_EXIT"))
        PostMessageToMainWindow(WM_SYSCOMMAND, SC_CLOSE);
}
