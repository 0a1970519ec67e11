// Base::CStringArray: the base library's array of texts as the machine database library
// exports it: the class library's string array with value semantics and Find. Callers append
// with Add, read GetSize and GetAt, and empty it. One object is used by one thread at a time.
#pragma once

#include "platform/core/Collections.h"
#include "vqdll/plantdata/PlantdataExport.h"

namespace Base {

class PLANTDATA_API CStringArray : public ::CStringArray {
public:
    CStringArray();
    CStringArray(const CStringArray& other);
    CStringArray& operator=(const CStringArray& other);
    ~CStringArray();

    // Index of the first element equal to the text (exact, case-sensitive); -1 when none is.
    INT_PTR Find(const char* text) const;
};

}  // namespace Base
