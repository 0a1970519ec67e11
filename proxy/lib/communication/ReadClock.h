// CReadClock: the coarse monotonic milliseconds for what the thread does while it handles one
// read. A scope that handles a read opens one: it reads the clock once, and every frame of the
// read is stamped with that reading (the frames of one read arrived together); outside such a
// scope Now reads the clock at each call. The coarse clock has a scheduler tick's precision,
// which is all the address lists ask for (they age their entries in seconds).
//
// Thread: a clock and its reading belong to the thread that opened it (thread-local state).
// Owned by the scope that opens it (RAII); scopes may nest, the outermost reading counts.
#pragma once

#include "platform/core/Types.h"

class CReadClock {
public:
    CReadClock();
    ~CReadClock();
    CReadClock(const CReadClock&) = delete;
    CReadClock& operator=(const CReadClock&) = delete;

    // The reading of the scope open on the thread, else the clock now (asked for every frame).
    static DWORD Now() { return t_clockDepth > 0 ? t_clockReading : ReadCoarseMilliseconds(); }

private:
    // Read without the time counter: the monotonic clock of the last scheduler tick.
    static DWORD ReadCoarseMilliseconds();

    static inline thread_local int t_clockDepth = 0;
    static inline thread_local DWORD t_clockReading = 0;
};
