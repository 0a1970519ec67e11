// The user-interface application of a program: makes the one Qt application of the process and
// runs the thread's message core inside its loop, for as long as the object lives. A program
// makes one on its main thread (which becomes the UI thread) before its first window; tests use
// the window-test kit instead.
#pragma once

#include "platform/core/Export.h"

#include <memory>

namespace platform {

class PLATFORM_API UiApplication {
public:
    // argc and argv must outlive the object (Qt keeps them).
    UiApplication(int& argc, char** argv);
    ~UiApplication();
    UiApplication(const UiApplication&) = delete;
    UiApplication& operator=(const UiApplication&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
