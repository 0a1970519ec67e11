// PropTree::CEditHelper: the edit field inside a spin-edit item of a property tree. A plain edit
// control on a white background that hands its focus loss, text changes and keys to its owner
// through PropTree::CEditHelperEvents (reflected EN_KILLFOCUS / EN_CHANGE, WM_KEYDOWN / WM_KEYUP).
//
// Threads: the user-interface thread of the tree. Ownership: a member of its owner, which creates
// the window; the owner (the events receiver) outlives it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Edit.h"

namespace PropTree {

// Receiver of the edit field's events (the owning item).
class CEditHelperEvents {
public:
    virtual void OnEditKillFocus() = 0;
    // The text changed, also when the owner wrote it.
    virtual void OnEditChanged() = 0;
    virtual void OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
    virtual void OnEditKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;

protected:
    ~CEditHelperEvents() = default;
};

class CEditHelper : public CEdit {
public:
    explicit CEditHelper(CEditHelperEvents* pOwner);
    ~CEditHelper() override;
    CEditHelper(const CEditHelper&) = delete;
    CEditHelper& operator=(const CEditHelper&) = delete;

    // Releases the background brush (the owner does it before the field goes).
    void DeleteBrush() { m_Brush.DeleteObject(); }

protected:
    afx_msg void OnKillFocusReflect();
    afx_msg void OnChangeReflect();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    CEditHelperEvents* m_pOwner;  // not owned
    CBrush m_Brush;               // white background
};

}  // namespace PropTree
