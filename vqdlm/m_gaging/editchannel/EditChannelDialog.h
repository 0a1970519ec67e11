// CEditChannelDialog: the child dialog of the sensor configuration page (template 4005) that
// shows the properties of the current channel's sensor and lets the operator change three fields
// with the page's soft keys: the identification for a connect/search, the action number for a
// sensor action and the release (Freigabe). The page moves the field marker (Up, Down), steps the
// marked field (StepUp, StepDown, StopStep; a held key repeats every 100 ms) and is told when the
// release was changed (CEditChannelOwner::ToggleFreigebe). The dialog's own data exchange refills
// the fields quietly, so only the operator's changes reach the change handlers. Its controls keep
// their proportions when it is resized (CResizer).
//
// Thread: the page's user-interface thread. Owned by the page, which creates its window; it owns
// its copy of the properties, its brush and its resize items.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"
#include "vqdlm/m_gaging/editchannel/Resizer.h"
#include "vqlib/vqprt/merlin/DigitalSensorProperies.h"

#include <memory>

// What the dialog asks of the page that owns it.
class CEditChannelOwner {
public:
    // The operator changed the release field: the page writes the toggled release.
    virtual void ToggleFreigebe() = 0;

protected:
    ~CEditChannelOwner() = default;
};

class CEditChannelDialog : public CDialog, public CResizer {
public:
    static constexpr UINT IDD = 4005;
    static constexpr UINT_PTR kStepTimer = 42;
    static constexpr UINT kStepPeriodMs = 100;
    // Field positions of the marker.
    enum ArrowPos : int { kIdentificationField = 0, kActionField = 1, kReleaseField = 2 };

    explicit CEditChannelDialog(CEditChannelOwner* owner);
    ~CEditChannelDialog() override;

    // Registers the template 4005 and the marker icon 169 (the page library's resources).
    static void RegisterResources();

    // Shows a sensor's properties (a copy is kept).
    void SetProperties(const Merlin::CDigitalSensorProperies& properties);
    // The label texts in the current language.
    void SetTexts();
    // Not partial: all three fields, the marker and the armed flag; partial: action and release.
    void SetEditable(bool partial);
    void SetReadOnly(bool partial);
    void ShowArrow(int position);
    void HideArrows();
    // Move the marker one field up or down (wrapping).
    void Up();
    void Down();
    // Step the marked field; StopStep ends a held step.
    void StepUp();
    void StepDown();
    void StopStep();
    // The page's normal background.
    void SetBackgroundColor(COLORREF color);

    BYTE GetIdentifikation() const { return m_Identifikation; }
    BYTE GetAktion() const { return m_Aktion; }
    int GetFreigabe() const { return m_Freigabe; }
    const CString& GetFreigabeText() const { return m_FreigabeText; }
    const Merlin::CDigitalSensorProperies* GetProperties() const { return m_pProperties.get(); }
    int GetArrowPos() const { return m_ArrowPos; }
    bool IsArmed() const { return m_bArmed != 0; }
    COLORREF GetBackgroundColor() const { return m_BkColor; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnChangeIdentification();
    afx_msg void OnChangeAction();
    afx_msg void OnChangeReleaseValue();
    DECLARE_MESSAGE_MAP()

private:
    // The edit (or, at the release, the up-down) of the marked field; null when it does not exist.
    CWnd* FieldAtArrow() const;
    void SetFieldWritable(int edit, int upDown, bool writable);
    // UpdateData(TRUE); when it fails, the values before it are written back.
    void TakeFields();
    void SendKeyToField(UINT message);
    void ClickRelease(bool upper);

    CEditChannelOwner* m_pOwner;                                     // the page (not owned)
    std::unique_ptr<Merlin::CDigitalSensorProperies> m_pProperties;  // none before SetProperties
    int m_nStepKey = 0;  // VK_UP or VK_DOWN while a step key is held, else 0
    int m_ArrowPos = kIdentificationField;
    COLORREF m_BkColor;
    CBrush m_BkBrush;
    BYTE m_Identifikation = 0;  // control 4003, 0 .. 127
    CString m_FreigabeText;     // control 4011: the text of "YES" or "NO"
    int m_Freigabe = 0;         // hidden control 4005: 0 or 1
    BYTE m_Aktion = 0;          // control 4009, 0 .. 255
    int m_bArmed = 0;           // a change of the release is reported once set
};
