// What the manager logged in this test program (its log routed to the debugger output before the
// first test). Test thread.
#pragma once

#include "platform/core/DebugOutput.h"

namespace managertest {

platform::DebugOutputCapture& ManagerLog();

}  // namespace managertest
