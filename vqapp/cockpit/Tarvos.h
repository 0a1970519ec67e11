// CTarvos: the program's proxy of the control. Each method invokes one dispatch method of the
// control by its dispatch id and returns the converted result; events do not pass through it
// (the main dialog sinks them). Before a control is bound every call does nothing and returns
// 0 (texts stay empty). UI thread; owned by the main dialog.
#pragma once

#include "platform/com/ControlWnd.h"
#include "platform/core/CString.h"
#include "vqlib/vqbas/config/ControlClassId.h"

class CTarvos : public CControlWnd {
public:
    CTarvos() = default;

    // Creates the control by its class id as a child of `parent`; the class name is ignored.
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;

    short SoftkeyEvent(short execState, long eventID, short softkeyState);
    short DeleteSelectedElements();
    short SelectLanguage(LPCTSTR lpszLanguageName);
    short SelectCommMedia(long pcAddress, long mediaID, LPCTSTR lpszParam1, LPCTSTR lpszParam2);
    long EnableActiveX(short bEnable);
    long SelectPage(long pageID, long functID, long instID, long part, long cycle, short bNavigation, long security,
                    long pageParam);
    long OnlineHelp(CString& helpFile, CString& topic);
    short GetModuleType(short moduleID);
    // The tile label of the module at that bus address ("  S6:08"); empty when there is none.
    CString GetModuleName(short moduleID);
    short CreateSeriesStartup(LPCTSTR strXMLFile);
    short ImportSeriesStartup(LPCTSTR strFileName, short dbImport, short* moduleConfiguration, long numberOfModules);
    short SelectCommMedia2(long mediaID, LPCTSTR lpszParam1, LPCTSTR lpszParam2);
    long IsEnabled();
    long GetSelectedPage();
    void SetStartPage(short moduleID, short Page);
};
