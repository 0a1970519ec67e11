// Base::CAKArray: the base library's array of values. It is the layer's CArray with value
// semantics spelled out: copy construction and assignment copy every element with the element's
// own copy operation, so an array can be passed and returned by value (screw lists cross the
// machine database's interface that way). A plain container: it belongs to its holder and is
// used by one thread at a time.
#pragma once

#include "platform/core/Collections.h"

namespace Base {

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CAKArray : public CArray<TYPE, ARG_TYPE> {
public:
    CAKArray() = default;
    CAKArray(const CAKArray& other) : CArray<TYPE, ARG_TYPE>() { this->Copy(other); }
    CAKArray& operator=(const CAKArray& other)
    {
        if (&other != this) {
            this->RemoveAll();
            this->Copy(other);
        }
        return *this;
    }
    ~CAKArray() = default;
};

}  // namespace Base
