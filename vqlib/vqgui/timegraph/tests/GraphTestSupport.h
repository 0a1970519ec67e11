// Helpers of the time-graph tests: the program's one QApplication, a top-level host window that
// records what the graph sends its parent, a graph of a chosen size inside it, and the fixed
// pixels of the 600 x 300 graph most tests draw.
// Everything runs on the test's thread, which is the UI thread; each object belongs to its test.
#pragma once

#include "vqlib/vqgui/timegraph/AEGraph.h"

#include "platform/ui/UiServices.h"

#include <memory>
#include <vector>

namespace graphtest {

struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level window that records the graph's messages to its parent.
class CHost : public CWnd {
public:
    CHost();
    ~CHost() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<Sent> sent;
};

// A graph of client size width x height in a host window.
struct GraphWindow {
    GraphWindow(int width, int height);
    ~GraphWindow();
    CHost host;
    CAEGraph graph;
    int W;
    int H;

    // The graph's pixels after pending paints ran.
    platform::ImageData Picture();
};

// Pixels of a 600 x 300 graph at zoom 1, not scrolled, on the 0..200 value scale with its
// 10-second window, worked out once by hand from its layout: the plot's picture is copied to
// window (21, 29); the plot is 600 - 65 = 535 columns wide and 300 - 73 = 227 rows high. Value v
// lies at window row 29 + trunc(227 - v * 227 / 201); at r samples a second sample n lies at window
// column 21 + trunc(n * 535 / (10 * r) - 1). Plot coordinates (the graph's memory picture) are
// window coordinates less (21, 29).
namespace at600x300 {

constexpr int kPlotLeft = 21;  // window column of plot column 0
constexpr int kPlotTop = 29;   // window row of plot row 0

// Window rows of values.
constexpr int kRowOf50 = 199;   // 29 + trunc(227 - 56.47)
constexpr int kRowOf60 = 188;   // 29 + trunc(227 - 67.76)
constexpr int kRowOf80 = 165;   // 29 + trunc(227 - 90.35)
constexpr int kRowOf100 = 143;  // 29 + trunc(227 - 112.94)
constexpr int kRowOf120 = 120;  // 29 + trunc(227 - 135.52)
constexpr int kRowOf150 = 86;   // 29 + trunc(227 - 169.40)
constexpr int kRowOf180 = 52;   // 29 + trunc(227 - 203.28)

// Window columns of samples at 1000 samples a second (53.5 columns a second).
constexpr int kColumnOfSample1 = 21;      // 21 + trunc(0.0535 - 1), cut towards 0
constexpr int kColumnOfSample400 = 41;    // 21 + trunc(21.4 - 1)
constexpr int kColumnOfSample935 = 70;    // 21 + trunc(50.02 - 1)
constexpr int kColumnOfSample2000 = 127;  // 21 + trunc(107 - 1)

// Window columns of samples at 10 samples a second (5.35 columns a sample).
constexpr int kColumnOfSlowSample2 = 30;  // 21 + trunc(10.7 - 1)
constexpr int kColumnOfSlowSample3 = 36;  // 21 + trunc(16.05 - 1)
constexpr int kColumnOfSlowSample4 = 41;  // 21 + trunc(21.4 - 1)

}  // namespace at600x300

void Pump();
bool PumpUntil(const std::function<bool()>& condition);
void Click(HWND hwnd, POINT client);

}  // namespace graphtest
