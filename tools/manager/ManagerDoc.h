// CDoc: the manager's document, empty: the pages keep what they show in the files and the
// registry they administrate.
// UI thread; owned by the single-document template.
#pragma once

#include "platform/ui/DocView.h"

class CDoc : public CDocument {
public:
    CDoc();
    ~CDoc() override;
};
