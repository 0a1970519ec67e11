// CSeriesStartupDocument: the control's series start-up document (root "Falcon", CXMLBase):
// the view records of the free screens under "views" ("db_entry" per record), the user functions
// ("functions"), the diagnosis log switches ("logEvent"), the OPC connections ("opc") and, under
// "module_configuration", the devices' sets with their envelopes and quick menus, configuration
// blocks and gauging memory images (128 "dta-block" elements of 64 values). The quick menus
// travel between the document and the system configuration database (table QuickMenu, the
// acoustic-emission display masks); texts from the file reach SQL only as bound values.
// Elements written by the control-center program stay as they are.
// Used on the control's UI thread; owned by the dispatch method that makes or reads the file.
#pragma once

#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqxml/XMLBase.h"

class CSeriesStartupDocument : public CXMLBase {
public:
    CSeriesStartupDocument() = default;

    // A module element; an acoustic-emission module (type 3) also gets "qmenu", its display
    // mask, when the database has one for it.
    void AddModuleElement(UINT moduleID, int moduleType) override;
    // Removes the module element written last (a module whose reading was given up).
    void RemoveCurrentModule();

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

    // The diagnosis log switches: "autoShow" and "autoHide" appended under "logEvent" (made when
    // missing); read back from the first of each, true when both are there.
    bool SetLogEvent(int autoShow, int autoHide);
    bool GetLogEvent(int* autoShow, int* autoHide) const;

    // The item element `item` of the "connection" named `connection` under "opc" (both made when
    // missing) with `value` as text and the attribute "type" when `type` is given; an existing
    // item stays as it is. False without a document.
    bool AddOpcItem(const char* connection, const char* item, const char* value, const char* type);
    // The text (and, when asked, the "type" attribute) of that item; false when it is missing.
    bool GetOpcItem(const char* connection, const char* item, CString& value, CString* type) const;
    // The names of the "connection" elements of "opc", in document order.
    bool GetFirstOpcConnection(CString& name);
    bool GetNextOpcConnection(CString& name);

    // Quick menus. AppendQuickMenu: the "quickmenu" of the set written last, the Data of the
    // Harrier module's row for `set` in table QuickMenu (empty without a row); true when a row was
    // read. SaveQuickMenuToDatabase: the "quickmenu" of the set read last stored into that table
    // (insert, or update of an existing row). WriteQuickMenu: the module's "qmenu" stored as the
    // acoustic-emission display mask; true when one was stored.
    bool AppendQuickMenu(int moduleID, int unused, int set);
    bool SaveQuickMenuToDatabase(int moduleID, int moduleType, int set);
    bool WriteQuickMenu(int moduleID);

    // One "dta-block" of `count` values under the module element written last.
    void AddDtaBlock(const BYTE* bytes, int count);
    // The number of "dta-block" elements of the module with bus address `moduleID`; -1 when the
    // document has no such module.
    int GetDtaBlockCount(int moduleID) const;
    // The module's memory image: the blocks in order, each up to `blockSize` bytes at
    // blockSize * index; false without the module or with a block holding more than blockSize.
    bool GetDtaImage(int moduleID, BYTE* image, int blocks, int blockSize) const;

private:
    // The text (or number) of the child element `name` of `entry`; false without one.
    bool ChildText(xercesc::DOMNode* entry, const char* name, CString& value) const;
    bool ChildNumber(xercesc::DOMNode* entry, const char* name, int& value) const;
    bool ReadView(xercesc::DOMNode* entry, _DLLView_* view) const;
    bool ReadFunction(xercesc::DOMNode* entry, _MacroFN_* function) const;
    xercesc::DOMElement* FindModule(int moduleID) const;

    xercesc::DOMElement* OpcSection() const;
    bool ReadConnectionName(CString& name) const;

    xercesc::DOMNode* m_pViewCursor = nullptr;
    xercesc::DOMNode* m_pConnectionCursor = nullptr;
    xercesc::DOMNode* m_pFunctionCursor = nullptr;
};
