// The moment a program's first window is on the screen, for start-up measurements from outside
// the process: with KV_REPORT_FIRST_PAINT set in the environment, the line "first paint" goes
// to standard output (unbuffered) when the first top-level window receives its first paint event.
// Without the variable nothing is watched.
//
// The program's own (it is no part of a library): the source depends on Qt Widgets alone, so that
// the plain Qt program measured beside it (bench/MinimalQtWindowMain.cpp) compiles it as it stands
// and reports its first picture the same way.
//
// Threads: called once on the UI thread after the Qt application exists.
#pragma once

namespace cockpit {

// Starts watching when the environment asks for it; the watch ends after the one report.
void ReportFirstPaintWhenAsked();

}  // namespace cockpit
