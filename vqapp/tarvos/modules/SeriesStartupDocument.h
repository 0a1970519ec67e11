// CSeriesStartupDocument: the control's series start-up document (root "Falcon", CXMLBase):
// the view records of the free screens under "views" ("db_entry" per record) and, under a
// module element of "module_configuration", a gauging device's memory image as 128 "dta-block"
// elements of 64 values. Elements written by the control-center program stay as they are.
// Used on the control's UI thread; owned by the dispatch method that makes or reads the file.
#pragma once

#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqxml/XMLBase.h"

class CSeriesStartupDocument : public CXMLBase {
public:
    CSeriesStartupDocument() = default;

    // One "db_entry" under "views" (made when missing).
    void AddView(const _DLLView_& view);
    // The first / next "db_entry"; false when there is none or it lacks one of its elements.
    bool GetFirstView(_DLLView_* view);
    bool GetNextView(_DLLView_* view);

    // One "fn_element" under "functions" (made when missing) for the record at `position`.
    void AddFunction(int position, const _MacroFN_& function);
    // The first / next "fn_element"; false when there is none or it lacks one of its elements.
    bool GetFirstFunction(_MacroFN_* function);
    bool GetNextFunction(_MacroFN_* function);

    // The access settings the control-center program wrote: "rights" / "pwd" with the
    // attributes "config" and "s" and the stored text of the four levels (observer, operator,
    // expert, administrator). False when "rights" or "pwd" is missing.
    bool GetRights(CString& config, CString& table, CString levels[4]) const;

    // One "dta-block" of `count` values under the module element written last.
    void AddDtaBlock(const BYTE* bytes, int count);
    // The number of "dta-block" elements of the module with bus address `moduleID`; -1 when the
    // document has no such module.
    int GetDtaBlockCount(int moduleID) const;
    // The module's memory image: the blocks in order, each up to `blockSize` bytes at
    // blockSize * index; false without the module or with a block holding more than blockSize.
    bool GetDtaImage(int moduleID, BYTE* image, int blocks, int blockSize) const;

private:
    bool ReadView(xercesc::DOMNode* entry, _DLLView_* view) const;
    bool ReadFunction(xercesc::DOMNode* entry, _MacroFN_* function) const;
    xercesc::DOMElement* FindModule(int moduleID) const;

    xercesc::DOMNode* m_pViewCursor = nullptr;
    xercesc::DOMNode* m_pFunctionCursor = nullptr;
};
