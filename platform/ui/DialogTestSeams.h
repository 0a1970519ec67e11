// The user-interface layer's seams for test programs (platform/core/TestSeam.h): what a test
// installed to answer tracked menus, file, colour and print dialogs, and the foreground window
// (platform/testing/ui/DialogAnswers.h). Used by the layer alone.
#pragma once

#include "platform/core/TestSeam.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UserApi.h"

namespace platform {

KV_TEST_SEAM TrackMenuHandler InstalledTrackMenuAnswerer();
KV_TEST_SEAM FileDialogHandler InstalledFileDialogAnswerer();
KV_TEST_SEAM ColorDialogHandler InstalledColorDialogAnswerer();
KV_TEST_SEAM PrintDialogHandler InstalledPrintDialogAnswerer();
KV_TEST_SEAM ForegroundWindowHook InstalledForegroundWindow();

}  // namespace platform
