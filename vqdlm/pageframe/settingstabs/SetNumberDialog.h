// PageFrame::CSetNumberDialog: the set tab of a module settings page. At the top the set line:
// the caption "SET_NUMBER", the active set's number and an up-down that switches the module's
// active set (wrapping within the module's set numbers, see ModuleSettings::StepSetNumber); below
// it the set's property tree. Once for every family: the set line's controls, their look and
// places, the highlight of the chosen set line with its help topic, showing the number within
// the module's range and the step of the up-down. The family switches the set in its module
// (SwitchActiveSet) and gives its values of the set line as a SetLine row.
// Thread: the host's user-interface thread. Owner: the family's tab control.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/RangeCtrls.h"
#include "vqdlm/pageframe/settingstabs/SettingsDialog.h"
#include "vqlib/vqgui/label/Label.h"
#include "vqlib/vqgui/timegraph/StaticLabel.h"

namespace PageFrame {

class CSetNumberDialog : public CSettingsDialog {
public:
    static constexpr int kHeaderHeight = 40;

    // Where the set lines of the families differ.
    struct SetLine {
        const char* helpTopic;  // the help of the chosen set line
        bool shadedHighlight;   // the highlight is shaded on a screen of more than 256 colours
        bool controlsInLine;    // the number and its up-down are children of the caption line
    };

    CSetNumberDialog(const Look& look, const SetLine& setLine);

    // The set line: chosen (highlighted) or not.
    bool IsSetLineSelected() const { return m_setLine.m_bHighlighted != 0; }
    CString GetNumberText() const;
    CSpinButtonCtrl& GetSpin() { return m_spin; }
    CStaticLabel& GetSetLine() { return m_setLine; }
    // The set line loses its highlight when it has one.
    void DeselectSetLine();

    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnSetNumberDelta(NMHDR* header, LRESULT* result);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Highlights the set line or not (and redraws it).
    void HighlightSetLine(bool highlighted);
    // Shows the set line's help topic.
    void ShowSetLineHelp() { Tree().ShowDynamicHelp(m_look.helpTopic); }
    // The set line chosen: highlighted, its help, OnSetLineChosen and the host told that the
    // fifth key does nothing here.
    void ChooseSetLine();
    // The up-down's range (the module's set numbers) and position and the number shown.
    void ShowSetNumber(int minimum, int maximum, int number);

    // --- The family's part ----------------------------------------------------------------------
    // The up-down stepped to `number`: the module's active set switches to it.
    virtual void SwitchActiveSet(int number) = 0;
    // The set line was chosen (ChooseSetLine) before the host is told of the keys.
    virtual void OnSetLineChosen() {}
    DECLARE_MESSAGE_MAP()

private:
    void ShowNumber(int number);

    SetLine m_look;
    CStaticLabel m_setLine;
    CLabel m_number;
    CSpinButtonCtrl m_spin;
    CFont m_setLineFont;
};

}  // namespace PageFrame
