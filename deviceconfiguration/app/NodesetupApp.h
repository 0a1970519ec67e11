// CNodesetupApp: the device configurator's application: the single-instance guard
// "bridgeheadnodesetup", the scale factors of the screen, the single-document template (the
// document with the adapter search, the main frame, the picture view) and the first search.
// UI thread; one object per process, owned by main (or a test).
#pragma once

#include "platform/ui/WinApp.h"
#include "vqlib/vqbas/util/gui/ZRSingleInstance.h"

class CMainFrame;
class CNodesetupDoc;

class CNodesetupApp : public CWinApp {
public:
    // The scale record: sizes grow with the screen's density and the fonts' digitized aspect.
    struct CScale {
        int Base = 100;
        double HorizontalFactor = 1.0;
        double VerticalFactor = 1.0;
    };
    static constexpr const char* kSingleInstanceName = "bridgeheadnodesetup";

    CNodesetupApp();
    ~CNodesetupApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The factors of a screen: horizontal the largest of 1, aspectX / base and dpiX / 96,
    // vertical the largest of 1, aspectY / base and dpiY / 100.
    static CScale ComputeScale(int aspectX, int aspectY, int dpiX, int dpiY);
    const CScale& GetScale() const { return m_Scale; }
    // A width or height multiplied by its factor when that is above 1 (truncated).
    int ScaleX(int width) const;
    int ScaleY(int height) const;

    CMainFrame* GetMainFrame() const;
    CNodesetupDoc* GetDocument() const;

protected:
    // Names the process's log "nodesetup" (its file log/log_nodesetup.htm); a test's application,
    // whose log is the test program's, names none.
    virtual void NameLog();

private:
    void ReadScale();

    CZRSingleInstance m_SingleInstance;
    CScale m_Scale;
};

// The process's application object; null when there is none.
CNodesetupApp* GetNodesetupApp();
