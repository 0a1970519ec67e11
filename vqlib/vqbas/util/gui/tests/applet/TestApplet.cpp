// An applet library for the tests of RunCPlApplet: two applets. Applet 0 answers the new inquiry
// with a narrow record (datum 100); applet 1 leaves the new inquiry's record alone, so its datum
// (200) comes from the old inquiry. Every call is written down; the test reads the record with
// TestAppletCalls while it holds the library loaded itself, and sets the answer to the
// initialise call with TestAppletReset.
#include "platform/core/ControlPanel.h"
#include "platform/core/Export.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string g_calls;
LONG g_initAnswer = 1;
HWND g_lastOwner = nullptr;

void Note(const std::string& entry)
{
    if (!g_calls.empty())
        g_calls += ' ';
    g_calls += entry;
}

}  // namespace

extern "C" KV_EXPORT LONG CPlApplet(HWND window, UINT message, LPARAM param1, LPARAM param2)
{
    g_lastOwner = window;
    switch (message) {
    case CPL_INIT:
        Note("init");
        return g_initAnswer;
    case CPL_GETCOUNT:
        Note("count");
        return 2;
    case CPL_NEWINQUIRE: {
        Note("new" + std::to_string(param1));
        if (param1 == 0) {
            auto* info = reinterpret_cast<NEWCPLINFOA*>(param2);
            info->dwSize = sizeof(NEWCPLINFOA);
            info->lData = 100;
            std::strcpy(info->szName, "First");
        }
        return 0;
    }
    case CPL_INQUIRE: {
        Note("old" + std::to_string(param1));
        reinterpret_cast<CPLINFO*>(param2)->lData = param1 == 1 ? 200 : 1;
        return 0;
    }
    case CPL_DBLCLK:
        Note("run" + std::to_string(param1) + "=" + std::to_string(param2));
        return 0;
    case CPL_STOP:
        Note("stop" + std::to_string(param1) + "=" + std::to_string(param2));
        return 0;
    case CPL_EXIT:
        Note("exit");
        return 0;
    default:
        Note("?" + std::to_string(message));
        return 0;
    }
}

extern "C" KV_EXPORT const char* TestAppletCalls()
{
    return g_calls.c_str();
}

extern "C" KV_EXPORT HWND TestAppletLastOwner()
{
    return g_lastOwner;
}

extern "C" KV_EXPORT void TestAppletReset(LONG initAnswer)
{
    g_calls.clear();
    g_initAnswer = initAnswer;
    g_lastOwner = nullptr;
}
