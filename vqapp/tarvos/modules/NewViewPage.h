// CNewViewPage: one page of the add-view wizard (CAddViewWizard): a child dialog in the upper
// part of the wizard, made from its template when it is first shown. The wizard asks the page
// shown to move on (OnWizardNext: a configuration page writes its choice into the wizard's
// results) and tells a page when it becomes the one shown (OnSetActive: it sets the wizard's
// buttons). The helpers below are what the configuration pages share: the colour swatches, the
// CPU-load radio group and the recording-time list.
// Ownership and thread: members of the wizard, on the UI thread.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqapp/tarvos/modules/ColoredButton.h"

class CAddViewWizard;

// Buttons of the wizard (SetWizardButtons).
#define PSWIZB_BACK 0x00000001u
#define PSWIZB_NEXT 0x00000002u
#define PSWIZB_FINISH 0x00000004u
#define PSWIZB_DISABLEDFINISH 0x00000008u

class CNewViewPage : public CDialog {
public:
    // Size of every page, dialog units.
    static constexpr int kWidth = 306;
    static constexpr int kHeight = 177;
    // Controls shared by several configuration pages.
    static constexpr int kRecordingTimeId = 227;
    static constexpr int kRecordingTimeLabelId = 226;
    static constexpr int kCpuLoadGroupId = 243;
    static constexpr int kCpuLoadFirstId = 244;  // 244..247: low, middle, high, extreme

    explicit CNewViewPage(CAddViewWizard* wizard) : m_pWizard(wizard) {}
    ~CNewViewPage() override;

    // Makes the page's window inside the wizard (once).
    BOOL CreatePage(CWnd* sheet);
    // The page became the one shown.
    virtual void OnSetActive();
    // Next was pressed with the page shown: write the results; false keeps the page.
    virtual bool OnWizardNext() { return true; }

    // The code of a colour refused as too dark: no channel reaches 128.
    static bool IsTooDark(COLORREF color);

protected:
    virtual platform::DialogTemplate MakeTemplate() const = 0;
    // Enter and Escape inside the page act on the wizard.
    void OnOK() override;
    void OnCancel() override;

    void SetWizardButtons(DWORD flags);
    // The wizard's buttons get their language texts (every page but those without).
    void SetButtonTexts();
    // Template with the page's size, font and caption.
    static platform::DialogTemplate PageTemplate();

    // Swatches: made in place of the rectangles (dialog units) and coloured.
    void MakeSwatch(CColoredButton& swatch, UINT id, const CRect& rect, COLORREF color);
    // The standard colour dialog for a swatch; a chosen colour that is too dark (or pure blue
    // when refuseBlue) is refused with "COLOR_TOO_DARK", else it goes to the swatch and to the
    // wizard's colour slot. True when the colour was taken.
    bool ChooseSwatchColor(CColoredButton& swatch, int slot, bool refuseBlue = false);
    // A pair of swatches, `firstId` and the next identifier, 14 x 12 dialog units at (left, top)
    // and 20 below, coloured `first` and `second`; those are the wizard's two colours.
    void MakeSwatchPair(CColoredButton (&swatches)[2], UINT firstId, int left, int top, COLORREF first,
                        COLORREF second);
    // A click on swatch `firstId` or the next one: its colour chosen (ChooseSwatchColor, pure
    // blue refused for the first when refuseBlueFirst). False for any other command.
    bool OnSwatchPairCommand(WPARAM wParam, CColoredButton (&swatches)[2], UINT firstId, bool refuseBlueFirst = false);

    // The CPU-load group: radios 244..247; `choice` 0 low .. 3 extreme.
    static void AddCpuLoadItems(platform::DialogTemplate& page, int x, int y);
    void InitCpuLoad(const char* groupTextKey, int choice);
    // Bits 12 and 13 of a configuration word: low 2, middle 1, high 0, extreme 3.
    int CpuLoadBits() const;
    // The recording-time list 227 with its label 226.
    static void AddRecordingTimeItems(platform::DialogTemplate& page, int x, int y);
    void InitRecordingTime();
    // Bits 16..27: 0 as the measurement, 100..900 s, 4095 shrink automatically.
    int RecordingTimeBits() const;

    CAddViewWizard* m_pWizard;
};
