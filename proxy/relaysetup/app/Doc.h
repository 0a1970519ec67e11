// CDoc: the proxy configurator's single document. It holds only the modified flag; the
// configuration lives in the application object. Setting the flag refreshes the main frame's
// title ("*" after it while modified).
// UI thread; created by the document template, owned by the framework.
#pragma once

#include "platform/ui/DocView.h"

class CDoc : public CDocument {
public:
    CDoc();
    ~CDoc() override;

    // Sets the flag and the frame's title.
    void SetModified(BOOL modified);
};
