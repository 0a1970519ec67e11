/*
 * Builds the ordered value list of one statement: each append adds one element at the end and
 * returns the object, so calls chain in marker order.
 */
#include "vqdll/plantdata/SqlParameters.h"

CSqlParameters::CSqlParameters() = default;
CSqlParameters::~CSqlParameters() = default;
CSqlParameters::CSqlParameters(const CSqlParameters& other) = default;
CSqlParameters& CSqlParameters::operator=(const CSqlParameters& other) = default;

CSqlParameters& CSqlParameters::Text(const char* text)
{
    // A null pointer must not reach the std::string assignment below, which has no defined result
    // for it.
    if (text == nullptr)
        return Null();
    Value value;
    value.kind = Value::kText;
    value.text = text;
    m_values.push_back(std::move(value));
    return *this;
}

CSqlParameters& CSqlParameters::Int(int integer)
{
    Value value;
    value.kind = Value::kInt;
    value.integer = integer;
    m_values.push_back(std::move(value));
    return *this;
}

CSqlParameters& CSqlParameters::Real(double real)
{
    Value value;
    value.kind = Value::kReal;
    value.real = real;
    m_values.push_back(std::move(value));
    return *this;
}

CSqlParameters& CSqlParameters::Null()
{
    m_values.emplace_back();
    return *this;
}
