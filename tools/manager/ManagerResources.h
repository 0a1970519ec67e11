// The manager's resources: its strings (title, document template), the form of its view, the
// page texts and the pictures of the tabs and tool bar (bitmap 310) and of the COM-port list and
// combo items (bitmap 312), registered with the UI layer once per process before the first
// window. The page dialogs are registered by their pages.
// UI thread (or before it exists); the layer's registries keep them.
#pragma once

void RegisterManagerResources();
