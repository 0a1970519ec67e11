// CFPEdit: the scale field of a layout row, an edit field that takes only what a signed decimal
// number can be made of: digits, one '.' after at least one character, a '-' at the start (or
// replacing a selection), and backspace where there is something before the caret.
// Thread: the user-interface thread of its dialog. Owned by the layout dialog (CConfigDlg), which
// subclasses the template's field into it.
#pragma once

#include "platform/ui/Edit.h"
#include "platform/ui/MessageMap.h"

class CFPEdit : public CEdit {
public:
    // Whether the typed character goes on to the edit field (the filter of OnChar).
    bool Passes(UINT character) const;

protected:
    afx_msg void OnChar(UINT character, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()
};
