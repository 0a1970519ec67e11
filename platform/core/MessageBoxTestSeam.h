// The message boxes' seam for test programs (TestSeam.h): the answerer a test installed
// (platform/testing/MessageBoxAnswer.h), asked before the presenter. Used by the layer alone.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/core/TestSeam.h"

namespace platform {

KV_TEST_SEAM MessageBoxHandler InstalledMessageBoxAnswerer();

}  // namespace platform
