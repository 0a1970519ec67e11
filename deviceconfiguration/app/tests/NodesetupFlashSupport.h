// Fixtures of the device configurator's software-update tests: a folder of files, firmware as
// Intel HEX text, and a module in the hex loader's bootstrap mode behind an adapter's TCP port.
// The test's (UI) thread; each object belongs to its test.
#pragma once

#include "SimHexLoader.h"
#include "SimModule.h"
#include "platform/core/Types.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nodesetuptest {

// Files of a test in a folder of its own.
class CFlashFiles {
public:
    std::string WriteFile(const std::string& name, const std::string& text) const
    {
        const std::string path = m_Dir.Path() + "/" + name;
        EXPECT_TRUE(kvtest::WriteFile(path, text));
        return path;
    }
    // The path of a file of the folder, written or not.
    std::string Path(const std::string& name) const { return m_Dir.Path() + "/" + name; }

private:
    kvtest::TempDir m_Dir;
};

// Intel HEX text of `data` from address 0 in records of 32 bytes, and the end record.
inline std::string IntelHex(const std::vector<BYTE>& data)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    const auto put = [&](BYTE b, BYTE& sum) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
        sum = static_cast<BYTE>(sum + b);
    };
    for (size_t offset = 0; offset < data.size(); offset += 32) {
        const size_t n = std::min<size_t>(32, data.size() - offset);
        BYTE sum = 0;
        text += ':';
        put(static_cast<BYTE>(n), sum);
        put(static_cast<BYTE>(offset >> 8), sum);
        put(static_cast<BYTE>(offset), sum);
        put(0, sum);
        for (size_t k = 0; k < n; ++k)
            put(data[offset + k], sum);
        BYTE ignored = 0;
        put(static_cast<BYTE>(0x100 - sum), ignored);
        text += "\r\n";
    }
    return text + ":00000001FF\r\n";
}

inline std::vector<BYTE> Firmware(size_t size)
{
    std::vector<BYTE> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<BYTE>(i * 11 + i / 253);
    return data;
}

// A module in the hex loader's bootstrap mode behind an adapter's TCP port on loopback.
class CHexLoaderModule {
public:
    CHexLoaderModule() : m_Sim({{9, 1}}) { PowerCycle(); }
    // A fresh bootstrap mode, as the module is after the operator switched it off and on.
    void PowerCycle()
    {
        auto mode = std::make_unique<simmodule::CSimHexLoader>(
            simmodule::EHexLoaderBehaviour::kNormal, 9, [&](const simmodule::Bytes& b) { return m_Sim.SendRaw(b); },
            [&](const simmodule::Bytes& t) { return m_Sim.SendTelegram(t); });
        m_pLoader = mode.get();
        m_Sim.SetByteMode(std::move(mode));
    }
    simmodule::CSimModule& Sim() { return m_Sim; }
    simmodule::CSimHexLoader& Loader() { return *m_pLoader; }
    std::string AdapterRow() const
    {
        return "00-20-4A-00-00-02/X7/127.0.0.1/" + std::to_string(m_Sim.Port()) + "/KVQ-X7MOD-0002";
    }

private:
    simmodule::CSimModule m_Sim;
    simmodule::CSimHexLoader* m_pLoader = nullptr;
};

}  // namespace nodesetuptest
