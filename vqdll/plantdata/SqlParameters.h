// CSqlParameters: the values bound to the "?" markers of one statement, in order. Every text
// that comes from users, files or the NC reaches SQL only this way (SQLBindParameter), never
// formatted into the statement, so a quote in it is data and not syntax. Reals are bound as
// doubles (full precision); integers as 32-bit values. A value, used by one thread at a time.
#pragma once

#include "vqdll/plantdata/PlantdataExport.h"

#include <string>
#include <vector>

class PLANTDATA_API CSqlParameters {
public:
    CSqlParameters();
    ~CSqlParameters();
    CSqlParameters(const CSqlParameters& other);
    CSqlParameters& operator=(const CSqlParameters& other);

    // Appends one value; a null text pointer binds NULL.
    CSqlParameters& Text(const char* text);
    CSqlParameters& Int(int value);
    CSqlParameters& Real(double value);
    CSqlParameters& Null();

    size_t GetCount() const { return m_values.size(); }

    // One bound value and the storage the driver reads while the statement executes.
    struct Value {
        enum Kind { kText, kInt, kReal, kNull } kind = kNull;
        std::string text;
        int integer = 0;
        double real = 0.0;
    };
    const std::vector<Value>& Values() const { return m_values; }

private:
    std::vector<Value> m_values;
};
