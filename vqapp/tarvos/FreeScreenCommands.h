// CFreeScreenCommands: the commands of a free screen's context menu that choose a page and
// arrange or delete the views: a page of the screen, the views aligned to a 10-pixel raster, the
// views rearranged in rows from the top left (a view that finds no room is deleted), the
// selected or all views deleted. The observer's commands change nothing. Printing and export
// are CViewOutput's. Owned with the control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CAccessLevel;
class CFreeScreenEditor;
class CPageNavigator;
class CSystemConfiguration;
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
    CFreeScreenCommands(CFreeScreenCommandsHost& host, CFreeScreenEditor& editor, CSystemConfiguration& modules,
                        const CAccessLevel& access, CPageNavigator& pages)
        : m_host(host), m_editor(editor), m_systemConfiguration(modules), m_access(access), m_pages(pages)
    {
    }

    // A page command (pages 1 to 20) selects its page as WM_SELECTMODULEPAGE does.
    void OnContextPage(UINT id);
    void OnAlignRaster();
    void OnRearrangeViews();
    // As the container's DeleteSelectedElements.
    void OnDeleteSelectedViews();
    void OnDeleteAllViews();

private:
    CFreeScreenCommandsHost& m_host;
    CFreeScreenEditor& m_editor;
    CSystemConfiguration& m_systemConfiguration;
    const CAccessLevel& m_access;
    CPageNavigator& m_pages;
};
