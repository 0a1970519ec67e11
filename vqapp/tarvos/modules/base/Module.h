// CModule: the base of every device module of the control. A module object is a hidden child
// window of the control window (created by the concrete class) and is three things at once: the
// module's tile in the module list, the receiver of the device communication library's telegrams
// for its bus address, and the owner of the module's views on the screen shown. The device module
// classes override the virtual operations; the defaults here answer for the module classes of
// the control itself (CModuleDummy, CModuleMaster).
//
// Ownership: the module list (CSystemConfiguration) owns the modules; a module owns its views.
// m_wndList and m_nTotalWeight are shared by all modules of the deliverable. Everything runs on
// the control's user-interface thread; there is no lock.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/pagehost/ModuleView.h"
#include "vqdll/plantdata/MdbViews.h"

#include <vector>

class CTarvosControlInterface;

// The number of soft keys the control shows; the soft-key arrays below hold this many entries.
inline constexpr int kSoftkeyCount = 8;
// Bytes of a module's settings table.
inline constexpr int kModuleSettingsSize = 48;

class CModule : public CWnd {
public:
    // Fills the members (page -1, offline, partner -1, colours, settings all 255); creates no
    // window (the concrete class does).
    CModule(int address, int moduleType, int deviceType, const CString& name);
    ~CModule() override;
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    // --- Virtual operations with the defaults of a module class that overrides nothing ---------
    virtual void OnModuleIdentified() {}
    // 1 when a data-rate telegram was sent.
    virtual int ConfigModuleDataRate(int /*force*/) { return 0; }
    // Deletes the view (or, with none, every view) and saves the views when `save` is not 0.
    virtual void DeleteView(CModuleView* view, int save);
    virtual void SetCurrentMenu(int /*menu*/, int* /*codes*/, CString* /*captions*/, CModule** /*owners*/) {}
    // Fills the keys this module owns into the control's arrays (kSoftkeyCount entries each).
    virtual void GetMenu(int* /*codes*/, CString* /*captions*/, CModule** /*owners*/) {}
    virtual void ProcessEvent(short /*execState*/, int /*event*/, short /*softkeyState*/) {}
    virtual void SelectPage(int /*page*/, int /*saveFirst*/) {}
    virtual void UpdateMenuTexts() {}
    virtual void OnEnableButtons(int /*flags*/, int /*variant*/) {}
    virtual void OnEnableButtonsEx(int /*mask*/, int /*states*/) {}
    virtual int GetHelpContext() { return 0; }
    virtual int GetReserved() { return 0; }  // nothing calls it
    // The module's four stream rates (values per second), for one view or the whole module (null).
    virtual void GetCurrentDataRate(double* /*rate1*/, double* /*rate2*/, double* /*rate3*/, double* /*rate4*/,
                                    CModuleView* /*view*/)
    {
    }
    virtual BYTE* GetSettingsTable() { return m_settings; }
    // One byte of the settings table; an index above 47 reads byte 47, a negative one byte 0.
    virtual BYTE GetSetting(int index);
    // Stores one byte the same way; returns the index used.
    virtual int SetSetting(int index, BYTE value);

    // --- Tiles, views and selection ----------------------------------------------------------
    // Paints a tile background in `color` (the online or offline colour, or any other).
    void DrawBackground(CDC* dc, const CRect& rect, COLORREF color);
    // True when the rectangle (screen coordinates) intersects a page window of the shown screen.
    static BOOL IsAreaOccupied(const CRect& rect);
    BOOL HasViews() const { return !m_viewList.IsEmpty(); }
    // Replaces the module's view records of the shown free screen (0..99) in the machine database
    // with its views and the records that loading could not place (kept as they were read), in
    // the order they were read, the views added since behind them. A view still shown where
    // loading put it keeps the place its record gives.
    void SaveViews();
    // Where the view stands as its record stores it: the corner of its window in the control's
    // client coordinates and the size of its client area.
    ViewPlace ShownPlace(const CModuleView& view) const;
    // Appends every view whose page window intersects the rectangle (screen coordinates); when any
    // was found the rectangle becomes the union of their window rectangles and the result is TRUE.
    BOOL CollectViewsInRect(CRect& rect, CList<CModuleView*, CModuleView*>& views);
    // Marks the module selected or not and tells its views (a Q5 module steps through its views,
    // backwards with `resume`).
    void SetSelected(int selected, int resume);
    // True for a Q5 module whose view cycle has not begun.
    BOOL IsViewCycleAtStart() const;
    // Sends (lParam 0) or posts a message to every page window, or only those of `dllName` (any case).
    void SendMessageToViews(UINT message, WPARAM wParam, const char* dllName = nullptr);
    void PostMessageToViews(UINT message, WPARAM wParam, LPARAM lParam, const char* dllName = nullptr);
    BOOL HasView(const char* dllName) const { return FindView(dllName) != nullptr; }
    CModuleView* FindView(const char* dllName) const;
    CModuleView* FindViewByWindow(const CWnd* window) const;

    // The control this module belongs to (found on the parent window); null before the window
    // exists or when the parent is no control.
    CTarvosControlInterface* GetControl() const;

    // --- Members the control and the module classes read and write --------------------------
    CModuleViewList m_viewList;     // the views of the shown screen, in creation order
    int m_nPage;                    // screen shown by this module's views; -1 after construction
    int m_bSelected;                // 1 while this is the selected module
    int m_bLabelViewSelected;       // the Q5 view cycle stands on a label view
    int m_bOnline;                  // 1 while the module answers
    int m_bDataRateRequestPending;  // a data-rate configuration telegram waits for its answer
    int m_nModuleState;             // last state as the module classes pack it
    BYTE m_nSetByte;                // first parameter byte of the active set
    int m_nAddress;                 // bus address 0..255
    int m_nPartnerAddress;          // the module this one works with; -1 while unknown
    int m_nModuleType;              // internal module type (_ModuleType_), 0 for dummy and master
    int m_nDeviceType;              // device type code of the identification answer
    int m_nStateWord;               // state, flag and status bytes of the last state telegram
    CString m_strLabel;             // the tile label
    void* m_pSpare;                 // unused; null
    CWnd* m_pActiveView;            // the module's settings page window while one is shown
    COLORREF m_clrOnline;           // 0x66F4AA
    COLORREF m_clrOffline;          // 0x3C76FF
    int m_bDestroyed;               // set by the window's WM_DESTROY
    POSITION m_posViewCursor;       // next view of the Q5 view cycle; null before it starts
    int m_bKeyUpHandled;            // kept by ProcessEvent between two soft-key events
    CFont m_fontTile;               // bold GUI font of the tile label
    BYTE m_settings[kModuleSettingsSize];

    // The page windows of the shown screen, of all modules; the basis of every overlap test.
    static CPageWindowList& m_wndList;
    // Sum of the data-rate weights of the views shown (1 when a module deleted all its views).
    static int m_nTotalWeight;

protected:
    // A record of the shown screen that loading could not place (no room left, or its page could
    // not be made), `order` its position among the rows read: stored again as it is by SaveViews
    // until the screen is left or the operator deletes all views.
    void KeepUnplacedRecord(int order, const _DLLView_& record);
    void ForgetUnplacedRecords() { m_unplacedRecords.clear(); }

    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Deletes one view through CModuleView::DeleteView when its window is on the shown screen.
    void DeleteOneView(CModuleView* view);
    void SelectNextQ5View(int resume);

    struct UnplacedRecord {
        int order;
        _DLLView_ record;
    };
    std::vector<UnplacedRecord> m_unplacedRecords;
};

// The four data-rate weights of a page library by its file name (any case), from the table of
// pages (PageTable.h), or null for a library without weights.
const int* GetViewDataRateWeights(const char* dllName);
