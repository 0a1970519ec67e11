// CInstructionView: the data and the drawing of the instruction area of a pre-balancing run:
// the header with configuration, set and process and the step line, the instruction and the
// warning. A base of the run; it owns no window and draws into the device context it is
// handed. Texts come from the language text library. User-interface thread only.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"

#include <string>

namespace Trimguide {

class CInstructionView {
public:
    explicit CInstructionView(const std::string& setName);
    virtual ~CInstructionView();
    CInstructionView(const CInstructionView&) = delete;
    CInstructionView& operator=(const CInstructionView&) = delete;

    // Tells the guide page the new warning mode (the run implements it).
    virtual void OnWarningModeChanged(unsigned warningMode) = 0;

    // A step above the number of steps is logged and stored all the same.
    void SetCurrentStep(unsigned step);
    void Draw(CDC* pDC, const CRect& rect);
    void DrawHeader(CDC* pDC, const CRect& rect);
    void DrawInstruction(CDC* pDC, const CRect& rect);
    static CString ModeToLanguageString(unsigned mode);
    CString WarningModeToLanguageString(unsigned warningMode) const;
    CString GetHeaderText() const;
    CString GetStepText() const;
    // The header font height for a rectangle: the smaller of width / 47 and height.
    static int HeaderFontHeight(int width, int height);

    std::string m_SetLabel;     // the configuration's machine name after its last '-'
    std::string m_SetName;      // the module's current set; may be empty
    std::string m_ProcessName;  // the configuration's process name
    unsigned m_NumberOfSteps = 0;
    unsigned m_CurrentStep = 0;
    unsigned m_InstructionMode = 0;  // 0..9
    unsigned m_WarningMode = 0;      // 0..11; 0 shows none
    double m_FailurePercent = 0.0;   // shown by warning mode 6
};

// CStatusView: the status area of a run: calibrated and current speed. A base of the run; draws
// into the context it is handed. User-interface thread only.
class CStatusView {
public:
    CStatusView() = default;
    virtual ~CStatusView();

    void SetCalibratedRPM(int rpm);
    void Draw(CDC* pDC, const CRect& rect);
    void DrawCalibratedRPM(CDC* pDC, const CRect& rect);
    void DrawCurrentRPM(CDC* pDC, const CRect& rect);
    CString GetCalibratedText() const;
    CString GetCurrentText() const;

    int m_CalibratedRPM = 0;  // rpm; 0: none yet
    int m_CurrentRPM = 0;     // rpm
};

}  // namespace Trimguide
