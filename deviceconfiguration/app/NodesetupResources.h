// The device configurator's resources: its strings, menu, dialog templates (about box, IP
// configuration page) and pictures (tool bar strips, list images, the PC and the device, the
// error mark), registered with the UI layer once per process before the first window.
// UI thread (or before it exists); the layer's registries keep them.
#pragma once

namespace Nodesetup {

void RegisterNodesetupResources();

}  // namespace Nodesetup
