// COPCValue: one value of an OPC item as the library hands it between a server and its items:
// the variant type number of OPC Data Access and the value in the member of that type. The
// library's items convert it by the tables of types they accept. A plain value; any thread.
#pragma once

#include "platform/core/Types.h"

#include <string>

using OPCVarType = unsigned short;

// The variant type numbers the items accept (OPC Data Access numbering).
namespace OPCVarTypes {
constexpr OPCVarType kEmpty = 0;
constexpr OPCVarType kI2 = 2;
constexpr OPCVarType kI4 = 3;
constexpr OPCVarType kR4 = 4;
constexpr OPCVarType kR8 = 5;
constexpr OPCVarType kBstr = 8;
constexpr OPCVarType kI1 = 16;
constexpr OPCVarType kUI1 = 17;
constexpr OPCVarType kUI2 = 18;
constexpr OPCVarType kUI4 = 19;
constexpr OPCVarType kInt = 22;
constexpr OPCVarType kUInt = 23;
}  // namespace OPCVarTypes

struct COPCValue {
    OPCVarType m_Type = OPCVarTypes::kEmpty;
    LONGLONG m_Integer = 0;  // the integer types (unsigned ones zero-extended)
    double m_Real = 0;       // kR4, kR8
    std::string m_Text;      // kBstr, UTF-8

    static COPCValue Int(LONG value) { return {OPCVarTypes::kI4, value, 0, {}}; }
    static COPCValue UInt(DWORD value) { return {OPCVarTypes::kUI4, value, 0, {}}; }
    static COPCValue Text(std::string text) { return {OPCVarTypes::kBstr, 0, 0, std::move(text)}; }
    static COPCValue Real(double value) { return {OPCVarTypes::kR8, 0, value, {}}; }

    bool operator==(const COPCValue&) const = default;
};
