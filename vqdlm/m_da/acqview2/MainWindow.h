// CMainWindow (grinding-disk data page, acqview2): shows and edits the data set of an intelligent
// grinding disk that the data storage unit keeps at addresses 100 to 199, in a property tree. It
// reads the set when it is attached and on the read commands (soft keys 64 and 96), and writes the
// edited values back on the write command (97); a command while a transfer runs is ignored. A read
// resets the items first, so a failed read leaves the empty defaults on show.
//
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow.
#pragma once

#include "vqdlm/m_da/acqview2/DemoDataTree.h"
#include "vqdlm/m_da/dapage/DAPageWindow.h"
#include "vqlib/vqgui/PropTree.h"

class CMainWindow : public CDAPageWindow {
public:
    CMainWindow();
    ~CMainWindow() override;

protected:
    bool CreateContent(const CRect& rect) override;
    CWnd* Content() override { return &m_Tree; }
    void OnContentPlaced(const CRect& rect) override;
    void OnAttached() override;
    void OnSoftKey(WPARAM command) override;

    void OnReadData(int reason, UINT start, const CByteArray* pData) override;
    void OnWriteData(int reason) override;

private:
    void StartRead();

    PropTree::CPropTree m_Tree;
    CDemoDataTree m_DataTree;
};
