// Helpers of the time-graph tests: the program's one QApplication, a top-level host window that
// records what the graph sends its parent, a graph of a chosen size inside it, and the pixel
// coordinates of samples and values by the graph's scale rules.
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

    // Window x of sample `index` of curve 1 and window y of value `value` (zoom 1, no scroll).
    int WindowX(double index, double rate, unsigned window = 10) const;
    int WindowY(double value, int maximum = 200) const;
    // The graph's pixels after pending paints ran.
    platform::ImageData Picture();
};

void Pump();
bool PumpUntil(const std::function<bool()>& condition);
void Click(HWND hwnd, POINT client);

}  // namespace graphtest
