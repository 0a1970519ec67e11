/*
 * Gives the class library's string array copying by value and a linear search; copies are made
 * element by element through Add, in order.
 */
#include "vqdll/plantdata/StringArray.h"

#include <cstring>

namespace Base {

CStringArray::CStringArray() = default;

CStringArray::CStringArray(const CStringArray& other) : ::CStringArray()
{
    for (INT_PTR i = 0; i < other.GetSize(); ++i)
        Add(other.GetAt(i));
}

CStringArray& CStringArray::operator=(const CStringArray& other)
{
    // Without this test a self-assignment would empty the array before reading from it.
    if (this != &other) {
        RemoveAll();
        for (INT_PTR i = 0; i < other.GetSize(); ++i)
            Add(other.GetAt(i));
    }
    return *this;
}

CStringArray::~CStringArray() = default;

INT_PTR CStringArray::Find(const char* text) const
{
    const char* wanted = text != nullptr ? text : "";
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (std::strcmp(GetAt(i).GetString(), wanted) == 0)
            return i;
    }
    return -1;
}

}  // namespace Base
