// The application of the trimpagedisplays_tests program, named once for all its files.
#pragma once

#include "platform/testing/ui/UiTestKit.h"

namespace displaystest {

inline const bool kApplication = kvtest::ui::UseApplication("trimpagedisplays_tests");

}  // namespace displaystest
