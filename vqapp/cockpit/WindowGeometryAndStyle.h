// WindowGeometryAndStyle: where the main window goes and how it looks, computed from the
// command-line options and the desktop's work area, applied to the window at the main dialog's
// initialisation, and the window title other programs look for. A short-lived object on the UI
// thread; the options are the application's (not owned).
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Geometry.h"

class CWnd;
class CommandLineOptions;

class WindowGeometryAndStyle {
public:
    explicit WindowGeometryAndStyle(const CommandLineOptions& options) : m_options(options) {}

    // The title, then the rectangle for the primary screen's work area and size.
    void setUp();
    // Style, z-order and placement, unless the options ask for the template's own geometry.
    void apply(CWnd& window);
    // The rectangle for a work area and screen size; `useNewDefault`: the feature switch
    // "UseNewDefaultGeometry".
    void calculateGeometry(const RECT& workArea, SIZE screen, bool useNewDefault);
    void calculateGeometry();

    const RECT& rect() const { return m_rect; }
    const CString& title() const { return m_title; }
    // "[pos: %d,%d size: %dx%d]"
    static CString formatRect(const RECT& rect);

private:
    void applyGeometryAndStyleCombined(CWnd& window);

    const CommandLineOptions& m_options;
    RECT m_rect{0, 0, 0, 0};  // screen pixels
    CString m_title;
};
