/*
 * Defines the constructor and destructor of a document without any state.
 */
#include "tools/manager/ManagerDoc.h"

CDoc::CDoc() = default;

CDoc::~CDoc() = default;
