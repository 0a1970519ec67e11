// CFreeScreenCommands: the commands of a free screen's context menu that choose a page and
// arrange or delete the views: a page of the screen, the views aligned to a 10-pixel raster, the
// views rearranged in rows from the top left (a view that finds no room is deleted), the
// selected or all views deleted. The observer's commands change nothing. Printing and export
// are CViewOutput's. Owned with the control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CControlModel;
class CWnd;

// What the commands need of the control.
class CFreeScreenCommandsHost {
public:
    // The control's window, on which the views lie.
    virtual CWnd& ControlWindow() = 0;
    // The views of the tracker's selection deleted, as DeleteSelectedElements deletes them.
    virtual void DeleteSelectedViews() = 0;

protected:
    ~CFreeScreenCommandsHost() = default;
};

class CFreeScreenCommands {
public:
    // The model outlives this object.
    CFreeScreenCommands(CFreeScreenCommandsHost& host, CControlModel& model) : m_host(host), m_model(model) {}

    // A page command (pages 1 to 20): WM_SELECTMODULEPAGE of its page to the control window.
    void OnContextPage(UINT id);
    void OnAlignRaster();
    void OnRearrangeViews();
    // As the container's DeleteSelectedElements.
    void OnDeleteSelectedViews();
    void OnDeleteAllViews();

private:
    // The rubber-band selection ends and `control` is drawn again (erased first).
    void EndSelection(CWnd& control);

    CFreeScreenCommandsHost& m_host;
    CControlModel& m_model;
};
