// The fixture of the envelope editor tests: the page fixture's simulated bus with an Osprey module
// (address 6) and a Harrier module (address 5) over loopback TCP, the Harrier sets 1 and 2 given
// envelopes before the page starts, and one editor page (curveeditor or curveeditorx) loaded
// through the control's page host. Helpers read what the module was asked and what the page shows.
// Thread: the test's thread, the user-interface thread.
#pragma once

#include "SimHarrier.h"
#include "SimModule.h"
#include "SimOsprey.h"

#include "vqdlm/pageframe/commoncurveeditor/EnvelopeWnd.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace editortest {

using simmodule::Bytes;

constexpr BYTE kPc = 100;
constexpr BYTE kOsprey = 6;
constexpr BYTE kHarrier = 5;
constexpr int kPageWidth = 780;
constexpr int kPageHeight = 460;

struct Family {
    const char* name;
    const char* dll;
    BYTE address;
    int deviceType;
};

extern const Family kOspreyFamily;
extern const Family kHarrierFamily;

// The samples of an envelope as (lower, upper) bytes.
Bytes Samples(const CommonAE::CCommonEnvelope& envelope);

class EditorFixture : public pagetest::CSimPageFixture<simmodule::CSimDevice> {
protected:
    EditorFixture();

    void SetUp() override;

    // Starts the bus and the page of `family`.
    void Start(const Family& family);
    // A second page of the same family (another view of the same module).
    std::unique_ptr<pagetest::CPageTestHost> OpenAnotherView() const;

    static CEnvelopeWnd* PageOf(const pagetest::CPageTestHost& host) { return static_cast<CEnvelopeWnd*>(host.Page()); }
    CEnvelopeWnd* Page() const { return PageOf(*host); }
    // Pumps until the page's load has ended (buttons enabled, load idle).
    static bool WaitLoaded(const pagetest::CPageTestHost& host);
    bool WaitLoaded() const { return WaitLoaded(*host); }
    // The set numbers whose envelopes the module was asked for, in order, from telegram `from`.
    std::vector<int> EnvelopeReads(size_t from) const;
    // Requests of any kind to the module from telegram `from`.
    std::vector<Bytes> Requests(size_t from) const;
    size_t Mark() const { return sim.Received().size(); }
    // The envelope the module holds for a set, as another view of the editor reads it.
    CommonAE::CCommonEnvelope ReadBack(int set) const;
    // Runs a context-menu command of preview `index`.
    void Command(int index, UINT command) const;
    // Clicks preview `index` (the page selects its set).
    void Select(int index) const;
    // Steps the edit window's spin by `delta` in `mode` (0 offset, 1 upper, 2 lower limit).
    void Step(int mode, int delta) const;
    // The operator's click on the edit window's tool-bar button of `mode`; true when the click
    // came through (the button changed its checked state).
    bool ClickModeButton(int mode) const;
    // The up-down's notification of a step of `delta` from its position, as it sends it.
    void StepNotified(int delta) const;

    const Family* family = nullptr;
    simmodule::CSimOsprey* osprey = nullptr;    // owned by sim
    simmodule::CSimHarrier* harrier = nullptr;  // owned by sim
};

class FamilyTest : public EditorFixture, public ::testing::WithParamInterface<Family> {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        Start(GetParam());
    }
};

}  // namespace editortest
