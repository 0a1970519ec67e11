// Seams of the layer that only a test program fills. For each seam the layer declares a weak
// function that the tests' side (platform/testing) defines; a product program defines none, the
// reference stays null and the layer does its real work (shows the box or dialog, asks the
// window system). So no installed library exports a way to change what it does.
#pragma once

// Declares a seam: a weak reference, resolved at load time against the test program.
#define KV_TEST_SEAM __attribute__((weak, visibility("default")))

namespace platform {

// The handler the test program installed at `seam`, or an empty one when it has none.
template <class Handler>
Handler TestSeamHandler(Handler (*seam)())
{
    return seam != nullptr ? seam() : Handler();
}

}  // namespace platform
