// CQuickMenu: the one-line band at the bottom of the time graph (child 101 of CAEGraph) in
// which the operator steps through the parameters of the module's current set; every step sends
// the whole set image (command 16, 19 bytes) to the module, whose current-set answer then comes
// back through SetCurrentValues. The record is all zeros and steps and stores send nothing until
// the first current-set answer, so no unknown byte reaches the module.
// Lives on the page's thread; a member of the graph.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"

#include <array>
#include <vector>

class CQuickMenu : public CWnd {
public:
    static constexpr int kEntryCount = 22;
    static constexpr int kRecordSize = 19;  // bytes of a set record (a command-16 telegram's data)
    static constexpr int kAnswerSize = 18;  // bytes of a set answer after its sub-code

    struct Entry {
        const char* textKey = "";
        CString title;
        CString unit;
        int helpCode = 0;
        int minimum = 0;
        int maximum = 0;
        int choice = 0;
        int kind = 0;  // 0 choice list, 1 number
        int value = 0;
        std::vector<CString> choices;
        std::vector<const char*> choiceKeys;  // text keys of the choices; empty for fixed texts
    };

    CQuickMenu();
    ~CQuickMenu() override;

    void SetMinValues(const BYTE* answer);
    void SetMaxValues(const BYTE* answer);
    void SetCurrentValues(const BYTE* answer);
    void Increment(int address);
    void Decrement(int address);
    void StoreSet(int address);
    void SelectNext();
    void SelectPrevious();
    void SelectFirst();
    void SetMask(DWORD mask);
    void ReloadTexts();
    // "<title>=<value text>" of an entry, for the data export; empty for an index out of range.
    void GetEntryText(int index, CString& text) const;

    int GetSelected() const { return m_selected; }
    DWORD GetMask() const { return m_mask; }
    const Entry& GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }
    const BYTE* GetRecord() const { return m_record.data(); }
    int IsShown() const { return m_shown; }
    void SetShown(int shown) { m_shown = shown; }

    afx_msg void OnPaint();
    afx_msg void OnShowWindow(BOOL show, UINT status);

protected:
    DECLARE_MESSAGE_MAP()

private:
    enum Field { kMinimum, kMaximum, kCurrent };
    void StoreAnswer(const BYTE* answer, Field field);
    void Step(int address, bool up);
    void Send(int address, const BYTE* data) const;
    CString ValueText(const Entry& entry) const;
    int OffsetRangeLimit(int rangeEntry) const;
    void SelectionChanged();
    void PostHelpContext() const;

    CFont m_font;
    DWORD m_mask = 0xFFFFFFFFu;
    std::array<Entry, kEntryCount> m_entries;
    int m_selected = 0;
    std::array<BYTE, kRecordSize> m_record{};
    bool m_recordKnown = false;  // a current-set answer has filled bytes 1..18
    int m_shown = 0;
};
