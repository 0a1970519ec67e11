// PropTree::CButtonHelper: the "..." push button of a property-tree item. A press of the left
// mouse button is handled by the button as usual and then reported to the owner's
// PropTree::CButtonHelperEvents, so the owner acts on the press, not on the release.
//
// Threads: the user-interface thread of the tree. Ownership: a member of its owner, which creates
// the window; the owner (the events receiver) outlives it.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/MessageMap.h"

namespace PropTree {

inline constexpr UINT ID_BUTTON_HELPER = 5427;

class CButtonHelperEvents {
public:
    virtual void OnButtonClicked() = 0;

protected:
    ~CButtonHelperEvents() = default;
};

class CButtonHelper : public CButton {
public:
    explicit CButtonHelper(CButtonHelperEvents* pOwner) : m_pOwner(pOwner) {}
    CButtonHelper(const CButtonHelper&) = delete;
    CButtonHelper& operator=(const CButtonHelper&) = delete;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CButtonHelperEvents* m_pOwner;  // not owned
};

}  // namespace PropTree
