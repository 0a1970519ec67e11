// CPropertySheet and CPropertyPage: a wizard, a modal dialog that shows one page at a time
// above its buttons Back, Next (in whose place Finish appears) and Cancel. Only the wizard
// mode (PSH_WIZARD) is built.
//
// The pages are child dialogs, made from their templates when first shown; a page taken out of
// the sheet (RemovePage) loses its window and starts afresh with WM_INITDIALOG when it is put
// in again. The page shown decides which buttons work with SetWizardButtons, which posts
// PSM_SETWIZBUTTONS to the sheet as the class library does: the buttons change once the
// message is handled. Next asks the page shown (OnWizardNext, then OnKillActive), Back likewise
// (OnWizardBack, OnKillActive), Finish OnWizardFinish and Cancel OnQueryCancel; the page about
// to be shown is asked with OnSetActive, and one that refuses is passed over in the direction
// of travel. DoModal returns ID_WIZFINISH when finished, IDCANCEL when cancelled.
//
// A page can also live outside a sheet (Create): a program's form or dialog then calls its
// activation (OnSetActive, OnKillActive) and wizard calls (OnWizardNext, OnWizardBack) itself.
//
// While a test answers message boxes (Dialog.h) a test works the sheet inside its answer:
// PressButton acts as a click (after the button changes posted before it), the pages' controls
// as usual. An answer of IDOK, like the answer of a display that cannot interact, stands for
// the operator going Next through the pages as they stand and pressing Finish; where Next does
// not work the walk stops and the sheet ends cancelled.
//
// Threads: the UI thread. Ownership: the program owns the sheet and the page objects (usually
// members of a derived sheet), which outlive the sheet's window; the sheet's window owns the
// page windows.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

// Sheet flags (CPropertySheet::m_psh.dwFlags).
#define PSH_WIZARD 0x00000020u

// Messages to the sheet: the wizard's buttons (lParam PSWIZB_ flags) and a press of one (wParam PSBTN_).
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)

// The buttons that work (SetWizardButtons). With PSWIZB_FINISH or PSWIZB_DISABLEDFINISH the
// Finish button takes the place of Next, enabled only with PSWIZB_FINISH.
#define PSWIZB_BACK 0x00000001u
#define PSWIZB_NEXT 0x00000002u
#define PSWIZB_FINISH 0x00000004u
#define PSWIZB_DISABLEDFINISH 0x00000008u

// The buttons of PressButton.
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_CANCEL 5

// The identifiers of the wizard's buttons (Cancel is IDCANCEL).
#define ID_WIZBACK 12323
#define ID_WIZNEXT 12324
#define ID_WIZFINISH 12325

class CPropertySheet;

class PLATFORM_API CPropertyPage : public CDialog {
public:
    // The page's template is the one registered under `templateId` unless GetPageTemplate says
    // otherwise; OnWizardNext and OnWizardBack name pages by this identifier.
    explicit CPropertyPage(UINT templateId = 0);
    ~CPropertyPage() override;

    // The page is about to be shown; FALSE passes it over.
    virtual BOOL OnSetActive();
    // The page is about to be left by Next or Back; FALSE keeps it. Saves the page's data
    // (UpdateData), so a refused value keeps the page.
    virtual BOOL OnKillActive();
    // Back and Next: 0 for the page before or after, -1 to stay, else the template identifier
    // of the page to show.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // Finish: FALSE keeps the wizard open.
    virtual BOOL OnWizardFinish();
    // Cancel: FALSE keeps the wizard open.
    virtual BOOL OnQueryCancel();

    // The sheet the page was added to (null when none).
    CPropertySheet* GetSheet() const { return m_pSheet; }

    // A page shown by a window of the program instead of a sheet: made hidden as a child of
    // `parent` from the template registered under `templateId` (0: the page's own template),
    // the styles of a window of its own taken away; its window text is the template's caption.
    // FALSE when the template is unknown, the window exists already or cannot be made.
    BOOL Create(UINT templateId, CWnd* parent = nullptr) override;

protected:
    // The template of the page's window; by default the one registered under its identifier.
    virtual bool GetPageTemplate(platform::DialogTemplate& pageTemplate) const;
    // The page's own IDOK and IDCANCEL end nothing: the sheet's buttons do (and the dialog keys
    // go to the sheet).
    void OnOK() override {}
    void OnCancel() override {}

private:
    friend class CPropertySheet;
    // Makes the page's window inside the sheet, hidden.
    BOOL CreatePage(CPropertySheet* sheet);

    CPropertySheet* m_pSheet = nullptr;
    std::string m_caption;  // of the page's template: the sheet's title while it is shown
};

class PLATFORM_API CPropertySheet : public CDialog {
public:
    // The subset of the sheet header that is used.
    struct Header {
        DWORD dwFlags = 0;
    };

    // An empty caption shows the caption of the page shown.
    explicit CPropertySheet(const char* caption = "", CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    // Appends a page (once).
    void AddPage(CPropertyPage* page);
    // Takes a page out; its window goes. Taking out the page shown shows the one then at its
    // place (or the last).
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;  // -1 when not in the sheet
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Shows a page (before DoModal: the page shown first).
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);

    // Posts the buttons that work (PSWIZB_ flags) to the sheet.
    void SetWizardButtons(DWORD flags);
    // A click on a button (PSBTN_), after the button changes posted before it; FALSE when the
    // button is hidden or disabled (nothing happens then).
    BOOL PressButton(int button);

    // ID_WIZFINISH or IDCANCEL; -1 without pages, without PSH_WIZARD or when the sheet cannot be made.
    INT_PTR DoModal() override;

    Header m_psh;

protected:
    BOOL OnInitDialog() override;
    // IDOK: Next through the pages as they stand, then Finish (see above).
    void OnOK() override;
    // IDCANCEL, the Cancel button: ends the wizard when the page shown agrees.
    void OnCancel() override;
    afx_msg void OnBackButton();
    afx_msg void OnNextButton();
    afx_msg void OnFinishButton();
    afx_msg LRESULT OnSetWizButtons(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPressButton(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool MakeSheetTemplate(platform::DialogTemplate& sheet) const;
    // Shows the page at `index`, or the first after it in `direction` (+1, -1) that agrees.
    bool ShowPage(int index, int direction);
    // Handles the PSM_SETWIZBUTTONS waiting in the queue.
    void ApplyPendingButtons();
    // The button is shown and enabled.
    bool ButtonWorks(int id) const;
    int FindPageByTemplate(LRESULT templateId) const;

    std::string m_strCaption;
    std::vector<CPropertyPage*> m_pages;
    int m_nStartPage = 0;
    int m_nActive = -1;  // the page shown; -1 none
};
