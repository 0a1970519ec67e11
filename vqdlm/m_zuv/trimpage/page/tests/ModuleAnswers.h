// Module answers as the page's connection takes them (the bytes after a telegram's sub-code or
// set number): an identification with its article and module number, and a set with its set
// number and speed input; the rest 0.
#pragma once

#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"

#include <array>
#include <cstdint>

namespace trimpagetest {

// `article` as six hexadecimal digits (0x123456: "123456"), `module` its module number.
inline std::array<BYTE, Trimpage::CPreBalModuleLink::kIdentificationBytes> IdentificationAnswer(uint32_t article,
                                                                                                uint32_t module)
{
    std::array<BYTE, Trimpage::CPreBalModuleLink::kIdentificationBytes> bytes{};
    bytes[5] = static_cast<BYTE>(article >> 16);
    bytes[6] = static_cast<BYTE>(article >> 8);
    bytes[7] = static_cast<BYTE>(article);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(8 + i)] = static_cast<BYTE>(module >> (8 * i));
    return bytes;
}

inline std::array<BYTE, Trimpage::CPreBalModuleLink::kSetBytes> SetAnswerBytes(BYTE setNumber, BYTE rpmInput)
{
    std::array<BYTE, Trimpage::CPreBalModuleLink::kSetBytes> bytes{};
    bytes[0] = setNumber;
    bytes[1] = rpmInput;
    return bytes;
}

// Every first answer of `plane`: identification, set and configuration.
inline void AnswerAll(Trimpage::CPreBalModuleLink& link, Trimpage::CPreBalModuleLink::Plane plane, uint32_t article,
                      uint32_t module, BYTE setNumber = 0, BYTE rpmInput = 1)
{
    const std::array<BYTE, Trimpage::CPreBalModuleLink::kConfigurationBytes> configuration{};
    link.TakeIdentification(plane, IdentificationAnswer(article, module).data());
    link.TakeSet(plane, SetAnswerBytes(setNumber, rpmInput).data());
    link.TakeConfiguration(plane, configuration.data());
}

}  // namespace trimpagetest
