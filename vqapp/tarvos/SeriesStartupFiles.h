// CSeriesStartupFiles: the series start-up files. Create adds the view records of the free
// screens, the user functions, the diagnosis log switches, the OPC connections and the devices'
// sets, configuration blocks and memory images to the document (keeping what the control-center
// program wrote into it); Import writes the devices' part back into the devices and replaces the
// view records, the user functions, the diagnosis log switches, the access settings and the OPC
// connections (those only when the file holds any); the machine database's rows change in one
// transaction. The gauging modules are told that a set transfer runs for as long as the transfer
// dialog works. Owned with the control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CControlModel;
class ISeriesStartupDocument;
class CWnd;

// What the series start-up files need of the control.
class CSeriesStartupHost {
public:
    // The parent of the transfer dialog that reads or writes the devices' part.
    virtual CWnd& DialogParent() = 0;
    // The views of the screen shown are about to go: the selection that names them ends.
    virtual void EndViewSelection() = 0;

protected:
    ~CSeriesStartupHost() = default;
};

class CSeriesStartupFiles {
public:
    // The model outlives this object; replaced user functions are its announcement.
    CSeriesStartupFiles(CSeriesStartupHost& host, CControlModel& model) : m_host(host), m_model(model) {}

    // CreateSeriesStartup: 1 the file was written, 0 not.
    SHORT Create(LPCSTR strXMLFile);
    // ImportSeriesStartup: the devices at the addresses of `moduleConfiguration` and the parts of
    // the machine the bits of `dbImport` name (1 views, 2 user functions, 4 diagnosis log
    // switches, access settings and OPC connections); 1 done, 0 the file or the machine
    // database refused.
    SHORT Import(LPCSTR strFileName, SHORT dbImport, SHORT* moduleConfiguration, LONG numberOfModules);

private:
    // The view rows (and the views of the screen shown) replaced by those of `document`; the
    // caller's transaction makes the replacement whole.
    void ReplaceViews(ISeriesStartupDocument& document);

    CSeriesStartupHost& m_host;
    CControlModel& m_model;
};
