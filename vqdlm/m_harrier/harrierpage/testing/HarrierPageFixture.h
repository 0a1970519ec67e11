// harriertest::CHarrierPageFixture: the set-up the tests of the Harrier data pages share: the
// program's one ODBC installation (its registry file and default databases, made before every
// test), this PC's bus address, a simulated Harrier module at the test's address on loopback TCP
// (StartBus, which a test calls when its module is prepared) and, at the end, the bus closed with
// every receive slot handed back and the registry file let go; module-state indications
// (Indicate). CHarrierPageTest<Page> adds the page window made directly under a test view window
// (MakePage) and deleted before the bus closes. EncodedSet gives a set's bytes as the module keeps
// them, AEVoltageSet those of a set with an AE and a voltage channel.
//
// Thread: the test's thread, which is the user-interface thread. Owned by GoogleTest (one per test).
#pragma once

#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/core/Registry.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqprt/harrier/AE.h"
#include "vqlib/vqprt/harrier/Set.h"
#include "vqlib/vqprt/harrier/Voltage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace harriertest {

using Bytes = std::vector<BYTE>;
constexpr BYTE kPc = 100;

// One installation for the whole program: the machine database library keeps the installation
// root it found first, so every test uses the same one.
inline kvtest::OdbcTestInstallation& Installation()
{
    static kvtest::OdbcTestInstallation installation;
    return installation;
}

class CHarrierPageFixture : public pagetest::CSimPageFixture<simmodule::CSimHarrier> {
protected:
    explicit CHarrierPageFixture(BYTE module) : CSimPageFixture(module, simmodule::kHarrierTypeCode, nullptr) {}

    void SetUp() override
    {
        platform::SetRegistryFile(Installation().Dir() / "registry.reg");
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        SetTransmitAddress(kPc);
    }
    // The simulated module (prepared by PrepareDevice) listening and linked.
    void StartBus() { ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp()); }
    // After the test's page is gone: the bus, when it was started, then the registry file.
    void TearDown() override
    {
        if (harrier != nullptr)
            CSimPageFixture::TearDown();
        platform::SetRegistryFile("");
    }
    void AfterClose() override
    {
        kvtest::ui::PumpUntil([] { return GetWorkload() == 0.0; });
    }

    // A module-state indication with `state` (1 stopped, 2 started).
    void Indicate(BYTE state)
    {
        harrier->SetModuleState({state, 0, 0x41, 0, 0x34, 0x12});
        ASSERT_TRUE(harrier->SendModuleStateIndication());
    }

    simmodule::CSimHarrier*& harrier = device;
};

// The fixture with the test's page window, a child (ID 1) of a test view window.
template <class Page>
class CHarrierPageTest : public CHarrierPageFixture {
protected:
    using CHarrierPageFixture::CHarrierPageFixture;

    // Makes the page at `place` (not attached yet).
    void MakePage(const CRect& place)
    {
        page = std::make_unique<Page>();
        ASSERT_TRUE(page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, place, &view, 1));
    }
    // The page goes first, then what it was linked to.
    void TearDown() override
    {
        page.reset();
        kvtest::ui::Pump();
        CHarrierPageFixture::TearDown();
    }

    pagetest::CViewWindow view;  // the page's parent
    std::unique_ptr<Page> page;
};

// The bytes of `set` as the module keeps and sends them (the set number left out).
inline Bytes EncodedSet(const Harrier::CSet& set)
{
    BYTE bytes[512] = {};
    UINT written = 0;
    EXPECT_EQ(set.Encode(bytes, sizeof bytes, &written), 1);
    return written > 0 ? Bytes(bytes + 1, bytes + written) : Bytes();
}

// A set with an AE channel on input S1 (3 Hz smoothing, low frequency range, crash 0 dB) and a
// voltage channel (0..1 V, offset up to 25).
struct AEVoltageSetValues {
    BYTE setId = 0;  // the set parameters' ID
    BYTE aeId = 0;
    BYTE voltageId = 0;
    BYTE measurementTime = 0;
    BYTE amplification = 0;  // the AE's
    Harrier::AEOffsetRange offsetRange = Harrier::eUpTo25;
};

inline Bytes AEVoltageSet(const AEVoltageSetValues& values)
{
    Harrier::CSet set;
    set.SetSet(0);
    Harrier::CSetParams params;
    params.SetID(values.setId);
    params.SetMeasurementTime(values.measurementTime);
    set.SetSetParams(params);
    Harrier::CAE ae;
    ae.SetID(values.aeId);
    ae.SetAEInput(Harrier::eS1);
    ae.SetAESignalSmoothing(Harrier::e3Hz);
    ae.SetFrequencyRange(Harrier::eLow);
    ae.SetAEOffsetRange(values.offsetRange);
    ae.SetCrashAmplification(Harrier::e0dB);
    ae.SetAEAmplification(values.amplification);
    set.SetAE(ae);
    Harrier::CVoltage voltage;
    voltage.SetID(values.voltageId);
    voltage.SetVoltageAmplification(Harrier::e0To1_Volt);
    voltage.SetVoltageOffsetRange(Harrier::eVoltageUpTo25);
    set.SetVoltage(voltage);
    return EncodedSet(set);
}

}  // namespace harriertest
