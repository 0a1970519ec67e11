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

#include "vqapp/tarvos/modules/seriesstartup/api/SeriesStartupDocumentApi.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqxml/XMLBase.h"

class CSeriesStartupDocument : public CXMLBase, public ISeriesStartupDocument {
public:
    CSeriesStartupDocument() = default;

    // A module element; an acoustic-emission module (type 3) also gets "qmenu", its display
    // mask, when the database has one for it.
    void AddModuleElement(UINT moduleID, int moduleType) override;
    // Removes the module element written last (a module whose reading was given up).
    void RemoveCurrentModule() override;

    // Sections this object adds: "views" and "functions" are made on the first entry and never
    // taken over from a loaded file (a second section goes behind it, and readers take the
    // first); "logEvent" and "opc" are taken over from a loaded file.
    // The reading walks (views, functions, OPC connections, and the module walks of CXMLBase)
    // share one cursor: one walk at a time.

    // One "db_entry" under "views".
    void AddView(const _DLLView_& view) override;
    // The first / next "db_entry"; false when there is none or it lacks one of its elements (the
    // record is then filled up to the missing one). Texts are cut to 254 bytes.
    bool GetFirstView(_DLLView_* view) override;
    bool GetNextView(_DLLView_* view) override;

    // One "fn_element" under "functions" for the record at `position` ("Position" is written
    // twice, first and behind "Set", and never read).
    void AddFunction(int position, const _MacroFN_& function) override;
    // The first / next "fn_element"; false when there is none or it lacks one of its elements.
    bool GetFirstFunction(_MacroFN_* function) override;
    bool GetNextFunction(_MacroFN_* function) override;

    // The access settings the control-center program wrote: "rights" / "pwd" with the
    // attributes "config" and "s" and the stored text of the four levels (observer, operator,
    // expert, administrator). An attribute or level the file lacks leaves its text unchanged.
    // False when "rights" or "pwd" is missing, so that a file without access settings never
    // replaces the installation's passwords.
    bool GetRights(CString& config, CString& table, CString levels[4]) const override;

    // The diagnosis log switches: "autoShow" and "autoHide" appended under "logEvent" (made when
    // missing); read back from the first of each, true when both are there.
    bool SetLogEvent(int autoShow, int autoHide) override;
    bool GetLogEvent(int* autoShow, int* autoHide) const override;

    // The item element `item` of the "connection" named `connection` under "opc" (both made when
    // missing) with `value` as text and the attribute "type" when `type` is given; an existing
    // item stays as it is. False without a document.
    bool AddOpcItem(const char* connection, const char* item, const char* value, const char* type) override;
    // The text (and, when asked and present, the "type" attribute) of that item; false when it
    // is missing.
    bool GetOpcItem(const char* connection, const char* item, CString& value, CString* type) const override;
    // The names of the "connection" elements of "opc", in document order.
    bool GetFirstOpcConnection(CString& name) override;
    bool GetNextOpcConnection(CString& name) override;

    // Quick menus. AppendQuickMenu: the "quickmenu" of the set written last, the Data of the
    // Harrier module's row for `set` (low 8 bits) in table QuickMenu (empty without a row); true
    // when a row was read. SaveQuickMenuToDatabase: the "quickmenu" of the set read last stored
    // into that table (insert, or update of an existing row). WriteQuickMenu: the "qmenu" of
    // every module `moduleID` stored as the acoustic-emission display mask; true when one was
    // stored.
    bool AppendQuickMenu(int moduleID, int unused, int set) override;
    bool SaveQuickMenuToDatabase(int moduleID, int moduleType, int set) override;
    bool WriteQuickMenu(int moduleID) override;

    // kDtaImageBytes (ISeriesStartupDocument): bytes of a gauging module's memory image, 128
    // "dta-block" elements of 64 values.
    // One "dta-block" of `count` values under the module element written last.
    void AddDtaBlock(const BYTE* bytes, int count) override;
    // The memory image of module `moduleID`: the values of its "dta-block" elements one after
    // the other (every module element of that bus address, in document order) into `image`
    // (kDtaImageBytes). True once the image is full; false when the blocks end earlier (the
    // values found are then stored).
    bool GetDtaBlock(int moduleID, BYTE* image) const override;
    // The same for an image of `blocks` x `blockSize` bytes.
    bool GetDtaImage(int moduleID, BYTE* image, int blocks, int blockSize) const override;

private:
    // The text (or number) of the first child element `name` of `entry`; false without one.
    bool ChildText(xercesc::DOMNode* entry, const char* name, CString& value) const;
    bool ChildNumber(xercesc::DOMNode* entry, const char* name, int& value) const;
    bool ReadView(xercesc::DOMNode* entry, _DLLView_* view) const;
    bool ReadFunction(xercesc::DOMNode* entry, _MacroFN_* function) const;
    bool ReadImage(int moduleID, BYTE* image, int size) const;

    xercesc::DOMElement* OpcSection() const;
    bool ReadConnectionName(CString& name) const;
};
