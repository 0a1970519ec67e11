// The application of the trimpagegrids_tests program, named once for all its files.
#pragma once

#include "platform/testing/ui/UiTestKit.h"

namespace gridstest {

inline const bool kApplication = kvtest::ui::UseApplication("trimpagegrids_tests");

}  // namespace gridstest
