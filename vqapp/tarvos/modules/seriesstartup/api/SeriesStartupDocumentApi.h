// ISeriesStartupDocument: the control's series start-up document (CSeriesStartupDocument,
// ../SeriesStartupDocument.h, which says what each method does) as the control sees it, without the
// XML parser; made by the plug-in of XML documents (vqlib/vqxml/api/XMLDocumentsPlugin.h).
// Used on the control's UI thread; owned by the dispatch method that makes or reads the file.
#pragma once

#include "platform/core/CString.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqxml/api/XMLDocument.h"

#include <memory>

class ISeriesStartupDocument : public virtual IXMLDocument {
public:
    // Bytes of a gauging module's memory image: 128 "dta-block" elements of 64 values.
    static constexpr int kDtaImageBytes = 8192;

    virtual void RemoveCurrentModule() = 0;

    virtual void AddView(const _DLLView_& view) = 0;
    virtual bool GetFirstView(_DLLView_* view) = 0;
    virtual bool GetNextView(_DLLView_* view) = 0;

    virtual void AddFunction(int position, const _MacroFN_& function) = 0;
    virtual bool GetFirstFunction(_MacroFN_* function) = 0;
    virtual bool GetNextFunction(_MacroFN_* function) = 0;

    virtual bool GetRights(CString& config, CString& table, CString levels[4]) const = 0;

    virtual bool SetLogEvent(int autoShow, int autoHide) = 0;
    virtual bool GetLogEvent(int* autoShow, int* autoHide) const = 0;

    virtual bool AddOpcItem(const char* connection, const char* item, const char* value, const char* type) = 0;
    virtual bool GetOpcItem(const char* connection, const char* item, CString& value, CString* type) const = 0;
    virtual bool GetFirstOpcConnection(CString& name) = 0;
    virtual bool GetNextOpcConnection(CString& name) = 0;

    virtual bool AppendQuickMenu(int moduleID, int unused, int set) = 0;
    virtual bool SaveQuickMenuToDatabase(int moduleID, int moduleType, int set) = 0;
    virtual bool WriteQuickMenu(int moduleID) = 0;

    virtual void AddDtaBlock(const BYTE* bytes, int count) = 0;
    virtual bool GetDtaBlock(int moduleID, BYTE* image) const = 0;
    virtual bool GetDtaImage(int moduleID, BYTE* image, int blocks, int blockSize) const = 0;
};

// A new series start-up document (the root element only); null when the plug-in of XML documents
// cannot make one, with `error` saying why (reported as a file that could not be read or written).
std::unique_ptr<ISeriesStartupDocument> NewSeriesStartupDocument(CString& error);
