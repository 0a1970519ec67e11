// The user-interface thread of the benchmark programs of windows and pages: the program's main
// function runs its benchmarks in the process's Qt application (offscreen unless QT_QPA_PLATFORM
// names a platform) with the thread's message core in Qt's loop, and a benchmark that waits for a
// window, a page or a link pumps that loop with a bound.
// Everything runs on the program's main thread, its user-interface thread; owns nothing beyond
// the call.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace kvbench {

// The main function of a benchmark program with windows: makes the application, runs `setUp`
// (false: the program ends with 1 before any benchmark), the benchmarks the command line selects
// (Google Benchmark), then `tearDown`, all while the application lives. Returns the program's exit
// code. `argc` and `argv` are main's own (the application keeps them).
int RunUiBenchmarks(int& argc, char** argv, const std::function<bool()>& setUp = {},
                    const std::function<void()>& tearDown = {});

// Lets Qt's loop handle what is pending five times, for about 5 ms each: the windows made before
// are laid out and painted.
void Settle();

// RunUiBenchmarks around the program's fixture: a `Fixture` made after the application and
// opened (`bool Open()`; false: the program ends with 1) before the benchmarks, `current` pointing
// to it while they run; after them closed (`Close()`, when it has one) and deleted, while the
// application still lives. With `settle`, the loop settles after the opening and after the
// deletion.
template <class Fixture>
int RunUiBenchmarksWith(int& argc, char** argv, Fixture*& current, bool settle = false)
{
    std::unique_ptr<Fixture> fixture;
    return RunUiBenchmarks(
        argc, argv,
        [&] {
            fixture = std::make_unique<Fixture>();
            if (!fixture->Open()) {
                fixture.reset();
                return false;
            }
            current = fixture.get();
            if (settle)
                Settle();
            return true;
        },
        [&] {
            current = nullptr;
            if constexpr (requires(Fixture & f) { f.Close(); })
                fixture->Close();
            fixture.reset();
            if (settle)
                Settle();
        });
}

// Lets Qt's loop handle what is pending (events for at most about 1 ms), the deletion of the
// widgets of windows destroyed outside the loop first.
void Pump();
// Pumps until `done()` holds; false when `bound` passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(10));

}  // namespace kvbench
