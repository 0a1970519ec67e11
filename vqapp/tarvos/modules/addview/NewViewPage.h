// CNewViewPage: one page of the add-view wizard (CAddViewWizard): a property page made from its
// template when the wizard first shows it. Next asks the page shown to move on (OnWizardNext:
// a configuration page writes its choice into the wizard's results); a page that becomes the one
// shown sets the wizard's buttons (OnSetActive). The helpers below are what the configuration
// pages share: the colour swatches, the CPU-load radio group and the recording-time list.
// The templates are built here rather than registered: their numbers are the pages' own and
// would clash with other dialogs of the process.
// Ownership and thread: members of the wizard, on the UI thread.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "vqapp/tarvos/modules/addview/ColoredButton.h"

class CAddViewWizard;

class CNewViewPage : public CPropertyPage {
public:
    // Size of every page, dialog units.
    static constexpr int kWidth = 306;
    static constexpr int kHeight = 177;
    // Controls shared by several configuration pages.
    static constexpr int kRecordingTimeId = 227;
    static constexpr int kRecordingTimeLabelId = 226;
    static constexpr int kCpuLoadGroupId = 243;
    static constexpr int kCpuLoadFirstId = 244;  // 244..247: low, middle, high, extreme

    CNewViewPage(UINT templateId, CAddViewWizard* wizard) : CPropertyPage(templateId), m_pWizard(wizard) {}

    // Becoming the page shown: Back and Next (pages with more to say override it).
    BOOL OnSetActive() override;

    // The code of a colour refused as too dark: no channel reaches 128.
    static bool IsTooDark(COLORREF color);

protected:
    virtual platform::DialogTemplate MakeTemplate() const = 0;
    bool GetPageTemplate(platform::DialogTemplate& pageTemplate) const override;

    // Posts the wizard's buttons (PSWIZB_ flags).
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
