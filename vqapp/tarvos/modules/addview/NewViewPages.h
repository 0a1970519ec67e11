// The pages of the add-view wizard: the view-selection page CNewViewPPG1 (page list and
// preview), the configuration pages CNewViewCFG1..CNewViewCFG9 of the page libraries that have
// one, and the information page CNewViewPPG2 with the Finish button.
// NewViewSelectionPages.cpp: selection and information pages; NewViewDataPages.cpp: the data
// pages (CFG1, CFG4, CFG5, CFG6, CFG8); NewViewDisplayPages.cpp: the label, display-mode and
// page-parameter pages (CFG2, CFG3, CFG7, CFG9).
// Ownership and thread: members of the wizard, on the UI thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/ListBox.h"
#include "vqapp/tarvos/modules/addview/BitmapViewer.h"
#include "vqapp/tarvos/modules/addview/NewViewPage.h"

#include <vector>

// The view-selection page: the page libraries offered for the module's type.
class CNewViewPPG1 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 106;
    static constexpr int kPageListId = 212;
    static constexpr int kLabelId = 213;
    static constexpr int kPreviewFrameId = 214;
    static constexpr int kPreviewId = 1;

    explicit CNewViewPPG1(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    const std::vector<CString>& GetPageNames() const { return m_pageNames; }
    const CBitmapViewer& GetPreview() const { return m_preview; }

    CString m_strModuleType;
    int m_nAccessLevel = 0x03000000;  // administrator until set

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
    afx_msg void OnSelectionChanged();
    DECLARE_MESSAGE_MAP()

private:
    void FillPageList();
    // Next works while a line is selected.
    void UpdateButtons();

    CListBox m_list;
    CBitmapViewer m_preview;
    std::vector<CString> m_pageNames;
};

// The information page, the last one.
class CNewViewPPG2 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 205;
    static constexpr int kPictureId = 207;
    static constexpr int kFirstTextId = 218;  // 218..222

    explicit CNewViewPPG2(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    BOOL OnSetActive() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;

private:
    CBitmap m_picture;
};

// The acoustic-emission data page (emitbasic1): three channels with colour and data rate.
class CNewViewCFG1 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 211;
    // Per channel (acoustic emission, crash, voltage): check box, swatch, group, three radios.
    struct Channel {
        int check;
        int swatch;
        int group;
        int radios[3];  // low, medium, high
    };
    static constexpr Channel kChannels[3] = {
        {222, 240, 232, {228, 229, 230}}, {223, 241, 233, {231, 234, 235}}, {224, 242, 236, {237, 238, 239}}};

    explicit CNewViewCFG1(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableChannel(int channel);
    void UpdateButtons();

    CColoredButton m_swatches[3];
};

// The label page: the label text and its alignment.
class CNewViewCFG2 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 102;
    static constexpr int kTextId = 241;
    static constexpr int kRadioLeft = 268;
    static constexpr int kRadioCentre = 270;
    static constexpr int kRadioRight = 271;

    explicit CNewViewCFG2(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    LRESULT OnWizardNext() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
};

// The balancer value pages: display mode 0 or 1 with a picture of each.
class CNewViewCFG3 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 212;
    static constexpr int kMode0Id = 248;
    static constexpr int kMode1Id = 251;
    static constexpr int kPicture0Id = 249;
    static constexpr int kPicture1Id = 250;

    explicit CNewViewCFG3(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    LRESULT OnWizardNext() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CBitmap m_pictures[2];
};

// The envelope view page: two colours, CPU load and recording time.
class CNewViewCFG4 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 221;
    explicit CNewViewCFG4(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    LRESULT OnWizardNext() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CColoredButton m_swatches[2];
};

// The Harrier standard data page: four curves, each a signal and a colour.
class CNewViewCFG5 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 230;
    static constexpr int kSwatchIds[4] = {240, 241, 242, 248};
    static constexpr int kListIds[4] = {222, 223, 224, 225};

    explicit CNewViewCFG5(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The signal chosen in list k (0 nothing).
    int ChosenSignal(int list) const;
    void RefillLists();
    void UpdateButtons();

    CColoredButton m_swatches[4];
};

// The Harrier extended data page: one signal, the standard and error colours.
class CNewViewCFG6 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 231;
    static constexpr int kSignalListId = 229;

    explicit CNewViewCFG6(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateButtons();

    CColoredButton m_swatches[2];
};

// The pre-balancer data pages: display mode and the measurement-angle option.
class CNewViewCFG7 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 233;
    static constexpr int kMode0Id = 248;
    static constexpr int kMode1Id = 251;
    static constexpr int kAngleId = 309;

    explicit CNewViewCFG7(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    LRESULT OnWizardNext() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
};

// The Harrier distance page: OPC axis item, signal, distance, cycle options, colours.
class CNewViewCFG8 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 234;
    static constexpr int kItemPathId = 325;
    static constexpr int kSignalListId = 318;
    static constexpr int kDistanceId = 321;
    static constexpr int kSpinId = 323;
    static constexpr int kCycleDirectionId = 309;
    static constexpr int kCycleOneId = 327;
    static constexpr int kCycleTwoId = 329;
    static constexpr int kCycleAllId = 330;
    static constexpr int kRisingId = 331;
    static constexpr int kFallingId = 333;

    explicit CNewViewCFG8(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    LRESULT OnWizardNext() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The distance (an integer within the up-down control's range), the OPC item path and the
    // cycle-direction check box, in that order.
    void DoDataExchange(CDataExchange* dx) override;

private:
    CColoredButton m_swatches[2];
    // The values of the last exchange; a page shown again starts with them.
    int m_nDistance = 100;
    int m_bCycleDirection = 1;
    CString m_strItemPath = "/Channel/GeometricAxis/actProgPos[1]";
};

// The page parameters of a Q5 page; the wizard owns it but never shows it.
class CNewViewCFG9 : public CNewViewPage {
public:
    static constexpr UINT kTemplateId = 235;
    static constexpr int kPageIdId = 338;
    static constexpr int kFuncIdId = 339;
    static constexpr int kPartId = 340;
    static constexpr int kCycleId = 341;

    explicit CNewViewCFG9(CAddViewWizard* wizard) : CNewViewPage(kTemplateId, wizard) {}
    LRESULT OnWizardNext() override;

protected:
    platform::DialogTemplate MakeTemplate() const override;
    BOOL OnInitDialog() override;
};
