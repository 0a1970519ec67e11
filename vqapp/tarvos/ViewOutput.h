// CViewOutput: the print and export commands of the free screens' context menu. The hard copy of
// the control window scaled onto one page of the printer the operator chooses ("<PrintContent>");
// the one selected view's page printing itself page after page ("<PrintSelected>"); the data of
// the one selected view of an acoustic-emission, Harrier or check-up page into a file the
// operator chooses, written by the page ("<Export>"). Owned with the control (CTarvosCtrl); its
// user-interface thread; the dialogs run the message loop.
#pragma once

#include "platform/core/Types.h"

class CControlModel;
class CModule;
class CModuleView;
class CWnd;

// What the print and export commands need of the control.
class CViewOutputHost {
public:
    // The control's window: the hard copy's picture and the dialogs' parent.
    virtual CWnd& ControlWindow() = 0;
    // The control and its child windows painted at once (before the picture is taken, and when
    // the dialogs have closed).
    virtual void RepaintControlNow() = 0;
    // A message box over the control's window.
    virtual void MessageToOperator(const char* text, const char* caption, UINT type) = 0;

protected:
    ~CViewOutputHost() = default;
};

class CViewOutput {
public:
    // Whether "<Export>" may be chosen: exactly one view of the model's selection, of
    // "emitbasic1.dll", "harrier001.dll" or "checkup.dll" (any case).
    static bool CanExport(const CControlModel& model);

    // The model outlives this object.
    CViewOutput(CViewOutputHost& host, const CControlModel& model) : m_host(host), m_model(model) {}

    // The hard copy of the control window.
    void PrintContent();
    // The printout of the one selected view; "NOTHING_SELECTED" or "SELECT_ONLY_ONE" in a
    // message box otherwise.
    void PrintSelected();
    // The export of the one selected view's data.
    void Export();
    bool CanExport() const { return CanExport(m_model); }

private:
    // The number of views in the tracker's selection (0 without a selection).
    int SelectedViewCount() const;
    // The one selected view while its module still holds it (its module into *owner); null
    // otherwise.
    CModuleView* GetSingleSelectedView(CModule** owner) const;

    CViewOutputHost& m_host;
    const CControlModel& m_model;
};
