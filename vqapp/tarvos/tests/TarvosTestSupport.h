// The installation every test of the control program shares, and the log lines the control
// writes while a test runs.
//
// The shared libraries the control links (machine database, language texts) take their
// installation root once per process, so the program has one installation (made before the
// first test, with the default databases and the ODBC driver registry); each test gets a private
// registry file and empties the tables it uses. The control's log component writes every level
// to the debugger output, where a test's capture sees it. Everything runs on the test's thread.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"
#include "platform/core/DebugOutput.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CTarvosCtrl;

namespace kvtest {

// The program's installation (exists from the first test on).
OdbcTestInstallation& SharedInstallation();

// Calls member `id` with arguments given first first (they are passed last first, as containers
// do); the result goes to *result when given.
HRESULT InvokeMember(IDispatch* dispatch, DISPID id, std::vector<VARIANT> arguments, VARIANT* result = nullptr,
                     UINT* argumentError = nullptr);
VARIANT ShortArgument(SHORT value);
VARIANT LongArgument(LONG value);
// Owns the string (free with VariantClear).
VARIANT TextArgument(const char* text);

// A visible top-level window that holds a control window, 800 x 600 at (0, 0).
class CContainerWindow : public CWnd {
public:
    CContainerWindow();
    ~CContainerWindow() override;
};

// A control object made as the class factory makes it (one reference), released at the end.
class ControlHolder {
public:
    ControlHolder();
    ~ControlHolder();
    ControlHolder(const ControlHolder&) = delete;
    ControlHolder& operator=(const ControlHolder&) = delete;

    CTarvosCtrl* operator->() const { return m_control; }
    CTarvosCtrl& operator*() const { return *m_control; }
    IDispatch* Dispatch() const;
    // Releases it now.
    void Reset();

private:
    CTarvosCtrl* m_control;
};

// The fill of an online module's tile.
inline constexpr COLORREF kOnline = 0x66F4AAu;

// Lets Qt and the message core deliver what is pending; pumps until the condition holds.
void Pump();
bool PumpUntil(const std::function<bool()>& condition);

class TarvosTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    bool Logged(std::string_view part) const { return m_log.Contains(part); }
    // How many captured lines contain `part`.
    size_t CountLogged(std::string_view part) const;

    TempDir m_dir;
    platform::DebugOutputCapture m_log;
};

}  // namespace kvtest
