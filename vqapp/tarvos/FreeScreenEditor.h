// CFreeScreenEditor: the views of a free screen edited with the mouse on the control window. A
// rubber band selects the views whose windows it meets, a drag on the selection's border moves
// them, a drag on a handle resizes a single view whose page scales; every change is stored at
// once through the views' modules and taken back (with a message to the operator) when two views
// would overlap. The right button opens the screen's context menu. A click first stops the
// selected module's key repetition. The observer and the module pages edit nothing.
// Owned with the control (CTarvosCtrl); its user-interface thread; the tracker runs its own mouse
// loop until the button is released.
#pragma once

#include "platform/ui/Geometry.h"

class CControlModel;
class CWnd;

// What the editor needs of the control.
class CFreeScreenEditorHost {
public:
    // The control's window: the views lie in its client area, the tracker follows the mouse on
    // it, and the context menu is its.
    virtual CWnd& ControlWindow() = 0;
    // The control drawn again; its background erased first when `erase`.
    virtual void InvalidateControl(bool erase) = 0;
    // A message box over the control's window.
    virtual void MessageToOperator(const char* text, const char* caption, UINT type) = 0;

protected:
    ~CFreeScreenEditorHost() = default;
};

class CFreeScreenEditor {
public:
    // The model outlives this object.
    CFreeScreenEditor(CFreeScreenEditorHost& host, CControlModel& model) : m_host(host), m_model(model) {}

    // Left button: false when the click is no editing (the default handling takes it).
    bool OnLButtonDown(CPoint point);
    // Right button: the context menu of a free screen (client coordinates).
    void OnRButtonDown(CPoint point);
    // The tracker's cursors over the selection: false when the default handling sets the cursor.
    bool OnSetCursor(const CWnd* window, UINT hitTest);
    // The rubber-band selection ends and the control is drawn again.
    void EndSelection();

private:
    // The selected module's window stops its repeat timer.
    void StopSelectedModuleTimer();
    void TrackSelectionResize(CPoint point);
    void TrackSelectionMove(CPoint point);
    void TrackRubberBandSelection(CPoint point);
    // The views were taken back: the tracker gets `rect` again and the operator is told.
    void ReportOverlap(const CRect& rect);

    CFreeScreenEditorHost& m_host;
    CControlModel& m_model;
};
