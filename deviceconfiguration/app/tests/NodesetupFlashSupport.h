// Fixtures of the device configurator's software-update tests: a folder of files, firmware as
// Intel HEX text, and a module in the hex loader's bootstrap mode behind an adapter's TCP port.
// The test's (UI) thread; each object belongs to its test.
#pragma once

#include "SimHexLoader.h"
#include "SimModule.h"
#include "deviceconfiguration/dll/firmwareloader/testing/IntelHexText.h"
#include "platform/core/Types.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"

#include <gtest/gtest.h>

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
    return kvtest::IntelHexText(data, 32);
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
