// The envelope file transfer through IDispatch against the simulated Osprey and Harrier modules
// over loopback TCP: an exported envelope file is well-formed XML and, imported into another
// set, gives the module the same envelope; one transfer at a time; a file that is no envelope
// file and a module of another kind are refused before anything starts; a module that falls
// silent within the read ends the transfer with one EnvelopeFileTransfer (0) and leaves the
// control free for the next one.
#include "BusTestSupport.h"

#include "../../../vqlib/vqprt/commonae/tests/EnvelopeFixtures.h"

#include "SimGaging.h"
#include "SimHarrier.h"
#include "SimOsprey.h"
#include "platform/testing/TempDir.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqlib/vqprt/commonae/EnvelopeXMLConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using kvtest::BusTest;
using kvtest::InvokeMember;
using kvtest::PumpUntil;
using kvtest::ShortArgument;
using kvtest::TextArgument;

constexpr BYTE kOspreyAt = 5;
constexpr BYTE kHarrierAt = 6;
constexpr BYTE kGagingAt = 7;
constexpr DISPID kExport = 29;
constexpr DISPID kImport = 30;

// True when the xmllint program can be run.
bool XmllintInstalled()
{
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

class EnvelopeTransferTest : public BusTest {
protected:
    void StartModules()
    {
        StartBus({{kOspreyAt, simmodule::kOspreyTypeCode},
                  {kHarrierAt, simmodule::kHarrierTypeCode},
                  {kGagingAt, simmodule::kGagingTypeCode}});
        Connect();
        ASSERT_TRUE(PumpUntil([&] {
            return ModuleAt(kOspreyAt) != nullptr && ModuleAt(kHarrierAt) != nullptr && ModuleAt(kGagingAt) != nullptr;
        }));
        // The Harrier sets 2 and 3 have an AE channel with an envelope supervision, set 2 its
        // envelope (written as an envelope file of the same sets would bring it).
        simmodule::CSimHarrier& harrier = Harrier();
        harrier.StoreSet(2, aetest::HarrierSetRecords(2));
        harrier.StoreSet(3, aetest::HarrierSetRecords(3));
        harrier.StoreSet(125, aetest::RangeRecords(0, 0));
        harrier.StoreSet(127, aetest::RangeRecords(200, 100));
        CommonAE::CCommonEnvelope seed = aetest::HarrierEnvelope(2, 1000, 5000, {10, 500});
        CommonAE::CEnvelopeXMLConverter converter;
        ASSERT_EQ(converter.EnvelopeToXML(seed, File("seed.xml").c_str(), kHarrierAt), 1);
        ASSERT_EQ(Transfer(kImport, "seed.xml", kHarrierAt, 2), 1);
        ASSERT_FALSE(harrier.Envelope(2).empty());
    }

    simmodule::CSimOsprey& Osprey() { return *dynamic_cast<simmodule::CSimOsprey*>(m_sim->Device(kOspreyAt)); }
    simmodule::CSimHarrier& Harrier() { return *dynamic_cast<simmodule::CSimHarrier*>(m_sim->Device(kHarrierAt)); }

    std::string File(const std::string& name) const { return m_dir / name; }

    SHORT Call(DISPID id, const std::string& name, SHORT module, SHORT set)
    {
        std::vector<VARIANT> arguments{TextArgument(File(name).c_str()), ShortArgument(module), ShortArgument(set)};
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), id, arguments, &result), S_OK);
        VariantClear(&arguments[0]);
        return result.iVal;
    }

    // The requests of envelope block `block` of set 2 that the module at `address` got.
    size_t BlockRequests(BYTE address, BYTE block) const
    {
        return m_sim->CountReceived([&](const simmodule::Bytes& seen) {
            if (address == kOspreyAt)  // [0x10][PC][module][set][0x40 + block]
                return seen.size() == 5 && seen[0] == 0x10 && seen[2] == address && seen[3] == 2 &&
                       seen[4] == 0x40 + block;
            // [0x19][PC][module][set][envelope ID][block header]
            return seen.size() == 6 && seen[0] == 0x19 && seen[2] == address && seen[3] == 2 &&
                   (seen[5] & 0x0F) == block;
        });
    }

    size_t Ends() const { return m_sink->Count(eventEnvelopeFileTransfer); }

    // Starts a transfer and waits for its EnvelopeFileTransfer; its success, -1 when it did not
    // start or did not end.
    long Transfer(DISPID id, const std::string& name, SHORT module, SHORT set)
    {
        const size_t before = Ends();
        const SHORT started = Call(id, name, module, set);
        EXPECT_EQ(started, 0);
        if (started != 0 || !PumpUntil([&] { return Ends() > before; }))
            return -1;
        return m_sink->Of(eventEnvelopeFileTransfer)[before].numbers.at(0);
    }
};

struct FamilyRow {
    const char* family;
    BYTE address;
};

const FamilyRow kFamilies[] = {{"Osprey", kOspreyAt}, {"Harrier", kHarrierAt}};

TEST_F(EnvelopeTransferTest, ExportedFileImportsBackEqual)
{
    StartModules();
    const bool xmllint = XmllintInstalled();
    if (!xmllint)
        std::cout << "xmllint is not installed: the exported files are not checked as XML\n";
    for (const FamilyRow& row : kFamilies) {
        SCOPED_TRACE(row.family);
        const std::string name = std::string(row.family) + "-set2.xml";
        ASSERT_EQ(Transfer(kExport, name, row.address, 2), 1);
        if (xmllint) {
            const std::string command = "xmllint --noout '" + File(name) + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        // The file goes into set 3, which then holds the envelope of set 2.
        ASSERT_EQ(Transfer(kImport, name, row.address, 3), 1);
        if (row.address == kOspreyAt) {
            const simmodule::OspreyState state = Osprey().State();
            ASSERT_EQ(state.envelopes.at(2).size(), 1600u);
            EXPECT_EQ(state.envelopes.at(3), state.envelopes.at(2));
        } else {
            ASSERT_FALSE(Harrier().Envelope(2).empty());
            EXPECT_EQ(Harrier().Envelope(3), Harrier().Envelope(2));
        }
    }
    EXPECT_TRUE(Logged("ExportEnvelopeToFile(lpszFile=" + File("Osprey-set2.xml") + ", moduleID=5, set=2) called"));
    EXPECT_TRUE(Logged("calling FireEnvelopeFileTransfer(TRUE)..."));
}

TEST_F(EnvelopeTransferTest, OneTransferAtATime)
{
    StartModules();
    // The module's answers arrive as messages of this thread: the first export runs until they
    // are handled.
    ASSERT_EQ(Call(kExport, "first.xml", kOspreyAt, 2), 0);
    EXPECT_EQ(Call(kExport, "second.xml", kHarrierAt, 2), 253);
    EXPECT_EQ(Call(kImport, "seed.xml", kHarrierAt, 3), 253);
    ASSERT_TRUE(PumpUntil([&] { return Ends() == 2; }));  // the seeding import and the first export
    EXPECT_EQ(m_sink->Of(eventEnvelopeFileTransfer).back().numbers, std::vector<long>{1});
    CommonAE::CCommonEnvelope read(CommonAE::CommonAEEnums::AE);
    CommonAE::CEnvelopeXMLConverter converter;
    EXPECT_EQ(converter.XMLToEnvelope(read, File("first.xml").c_str()), 1);
    EXPECT_EQ(read.GetNumberSamples(), 800);
    EXPECT_EQ(converter.XMLToEnvelope(read, File("second.xml").c_str()), 0);
}

TEST_F(EnvelopeTransferTest, RefusedBeforeTheStart)
{
    EXPECT_EQ(Call(kExport, "early.xml", kOspreyAt, 2), 255);  // not connected
    StartModules();
    ASSERT_TRUE(kvtest::WriteFile(File("text.xml"), "not an envelope"));
    ASSERT_TRUE(kvtest::WriteFile(File("other.xml"), "<?xml version=\"1.0\"?><modules/>"));
    const size_t ends = Ends();
    struct Row {
        const char* what;
        DISPID id;
        const char* file;
        SHORT module;
        SHORT result;
    } rows[] = {
        {"a text file", kImport, "text.xml", kOspreyAt, 252},
        {"XML without an envelope", kImport, "other.xml", kHarrierAt, 252},
        {"a missing file", kImport, "missing.xml", kOspreyAt, 252},
        {"a gauging module", kExport, "g.xml", kGagingAt, 254},
        {"a gauging module", kImport, "seed.xml", kGagingAt, 254},
        {"no module", kExport, "none.xml", 40, 254},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Call(row.id, row.file, row.module, 2), row.result);
    }
    EXPECT_EQ(Ends(), ends);
    // Nothing was left attached: an export starts and ends.
    EXPECT_EQ(Transfer(kExport, "after.xml", kOspreyAt, 1), 1);
}

TEST_F(EnvelopeTransferTest, ModuleFallingSilentEndsTheTransferOnce)
{
    StartModules();
    for (const FamilyRow& row : kFamilies) {
        SCOPED_TRACE(row.family);
        if (row.address == kOspreyAt)
            Osprey().FallSilentAfterBlock(1);
        else
            Harrier().FallSilentAfterBlock(1);
        const size_t before = Ends();
        const std::string name = std::string(row.family) + "-silent.xml";
        EXPECT_EQ(Transfer(kExport, name, row.address, 2), 0);
        EXPECT_TRUE(kvtest::ReadFile(File(name)).empty());
        EXPECT_TRUE(Logged("calling FireEnvelopeFileTransfer(FALSE)..."));
        // Blocks 0 and 1 came; the module left the request of block 2 unanswered.
        EXPECT_GE(BlockRequests(row.address, 2), 1u);

        if (row.address == kOspreyAt)
            Osprey().AnswerAgain();
        else
            Harrier().AnswerAgain();
        EXPECT_EQ(Transfer(kExport, name, row.address, 2), 1);
        // One event for each of the two exports.
        EXPECT_EQ(Ends(), before + 2);
    }
}

}  // namespace
