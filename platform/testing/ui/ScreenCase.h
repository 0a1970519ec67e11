// Window tests on a desktop of another size. Qt takes its screens when the application is made,
// so such a case runs in a child: this test program started again on Qt's offscreen platform with
// one screen of the given size (its desktop and work area), running that case alone. The case is
// registered only in that child, so an ordinary run of the program neither runs nor lists it; the
// test that starts the child carries the result.
// Used on the test's main thread; the child is the calling test's and ends before it returns.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kvtest::ui {

// Registers `body` as the case `suite`.`name` in a child that RunScreenCase started for it, and
// nowhere else. Call from a static initializer; returns true so the call can initialise a
// constant.
bool RegisterScreenCase(const char* suite, const char* name, std::function<void()> body);

// Runs the registered case in a child on a screen of width x height pixels; success when the
// child ran it and it passed, else the child's output.
::testing::AssertionResult RunScreenCase(const char* suite, const char* name, int width, int height);

}  // namespace kvtest::ui
