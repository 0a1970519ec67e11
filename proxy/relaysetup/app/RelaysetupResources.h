// The proxy configurator's resources: its strings, menu 128, the form (dialog 106) and the about
// box (dialog 100), bitmaps 130 to 132 and the program icon, registered with the UI layer once
// per process before the first window. UI thread (or before it exists).
#pragma once

namespace RelaySetup {

void RegisterRelaysetupResources();

}  // namespace RelaySetup
