// HeapPeak: the highest number of heap bytes alive at once while it is measuring, counted by
// the program's own operator new and delete (HeapPeak.cpp replaces them; link it into a program
// of its own, never into one whose other parts must not be counted). Everything the system's
// classes allocate goes through them.
//
// Used on one thread at a time; the counters are process-wide.
#pragma once

namespace kvtest {

class HeapPeak {
public:
    // Starts measuring from the bytes alive now.
    HeapPeak();
    // Heap bytes above the start at the highest point since.
    long long Peak() const;
    // Heap bytes above the start now.
    long long Live() const;

private:
    long long m_base;
};

}  // namespace kvtest
