// CPrintProgress: the small window shown while the control prints its hard copy; one progress
// bar that the printing steps advance, the dialog redrawn at each step.
// Modeless: the control creates it for the print job and destroys it (its destructor) when the
// job is done. UI thread.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/RangeCtrls.h"

class CPrintProgress : public CDialog {
public:
    static constexpr UINT kTemplateId = 210;
    static constexpr int kProgressBar = 220;

    CPrintProgress() = default;
    ~CPrintProgress() override;
    CPrintProgress(const CPrintProgress&) = delete;
    CPrintProgress& operator=(const CPrintProgress&) = delete;

    static platform::DialogTemplate MakeTemplate();
    // Creates the window without waiting for it; FALSE when it could not be made.
    BOOL Create(CWnd* parent);
    void SetRange(int lower, int upper) { m_progress.SetRange32(lower, upper); }
    // Advances the bar by one and redraws the dialog at once.
    void Step();
    int GetPos() const { return m_progress.GetPos(); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CProgressCtrl m_progress;
};
