// The supervision strategies and Profibus channels of a Harrier set in the set configuration's
// tree: the limit, envelope and raw nodes under each channel heading, the "ADD" combo boxes and
// the node combo boxes offering only the catalogue's free strategies, adding, replacing and
// deleting strategies through the combo boxes (an envelope's deletion reported to the owner),
// the Profibus signal-source lists (off never blocks, each other source once), a channel
// switched off and on, and the quick-menu labels of strategy items.
#include "SetConfigurationFixture.h"

#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/harriersetconfiguration/SignalSourceTree.h"
#include "vqlib/vqgui/proptree/PropTreeItemComboBox.h"

#include <functional>
#include <utility>

namespace StrategyTreeTest {

using namespace hsctest;
using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemComboBox;

namespace {

// Works a host through its combo boxes and compares both the tree and the set read back with
// expected values. StrategyHost installs the ranges and catalogues and loads a set, usually the
// one from StrategySet; Choose plays the user's selection; the small helpers turn items, lists and
// channels into plain vectors and numbers. IDs count from 0 but labels from 1, so limit ID 3 reads
// "LIMIT 4" and its entry carries 0x2003, the type 0x20 above the ID. Item deletions are posted,
// so child counts after an edit need pumped messages, while GetSet already returns the edited set.
std::string Text(const char* key)
{
    return GetText(key).GetString();
}

// Callers pass the ID plus one, since labels count from 1.
std::string Numbered(const char* key, int n)
{
    return Text(key) + " " + std::to_string(n);
}

Harrier::CLimit Limit(BYTE id, BYTE threshold, BYTE flags = 0)
{
    Harrier::CLimit limit;
    limit.SetID(id);
    limit.SetLimit(threshold);
    limit.SetQuickMenuFlags(flags);
    return limit;
}

// The parameters not named here keep the values of a newly constructed envelope.
Harrier::CEnvelope Envelope(BYTE id, double upper, int nodes, int sync, WORD flags = 0)
{
    Harrier::CEnvelope envelope;
    envelope.SetID(id);
    envelope.SetUpperLimit(upper);
    envelope.SetNumberOfNodes(nodes);
    envelope.SetSegmentSynchronisation(sync);
    envelope.SetQuickMenuFlags(flags);
    return envelope;
}

// The source counts from 0 and 8 means off; source 2 therefore appears as "3" in the list.
Harrier::CProfibus Channel(BYTE id, BYTE source, WORD flags = 0)
{
    Harrier::CProfibus channel;
    channel.SetID(id);
    channel.SetOffsetRange(Harrier::eProfibusUpTo66);
    channel.SetSignalSource(source);
    channel.SetSignalSourceType(Harrier::eTorque);
    channel.SetFilterType(Harrier::eBlockFilter);
    channel.SetMsFilterTimeConstant(100);
    channel.SetAmplification(6);
    channel.SetOffset(10);
    channel.SetEmergencyStopOutputPort(1);
    channel.SetQuickMenuFlags(flags);
    return channel;
}

// The catalogue: limits 0..4 (thresholds `threshold`), envelopes 0 and 1.
Harrier::CSupervisionStrategy Catalogue(BYTE threshold, double upper, int nodes, int sync)
{
    Harrier::CSupervisionStrategy strategy;
    for (BYTE id = 0; id < 5; ++id)
        strategy.GetLimitArray().Add(Limit(id, threshold));
    for (BYTE id = 0; id < 2; ++id)
        strategy.GetEnvelopeArray().Add(Envelope(id, upper, nodes, sync));
    return strategy;
}

// AE: limits 0 and 4; voltage: limit 1 and envelope 0; Profibus 1: source 2 and limit 2;
// Profibus 2: off.
Harrier::CSet StrategySet(const SetValues& values = SetValues{})
{
    // The limits in use are 0, 4, 1 and 2 and the envelope in use is 0, which leaves limit 3 and
    // envelope 1 free in the catalogue. The expected combo-box lists below rest on this, so
    // another strategy here changes them.
    Harrier::CSet set = MakeSet(values);
    set.GetAE()->GetLimitArray().Add(Limit(0, 40));
    set.GetAE()->GetLimitArray().Add(Limit(4, 45));
    set.GetVoltage()->GetLimitArray().Add(Limit(1, 30));
    *set.GetVoltage()->CreateEnvelope() = Envelope(0, 20, 2, 1);
    set.GetProfibusArray().Add(Channel(0, 2));
    set.GetProfibusArray()[0].GetLimitArray().Add(Limit(2, 35));
    set.GetProfibusArray().Add(Channel(1, 8));
    return set;
}

// Replaces the deletion hook with a recorder of (set number, envelope ID) pairs. The bytes are
// kept as int so that a failed comparison prints numbers and not characters.
class CEnvelopeCounting : public CHarrierSetConfiguration {
public:
    using CHarrierSetConfiguration::CHarrierSetConfiguration;
    void OnDeleteEnvelope(BYTE set, BYTE envelopeID) override { m_deleted.emplace_back(set, envelopeID); }
    std::vector<std::pair<int, int>> m_deleted;
};

// A null item gives an empty list, so a missing node shows up as a failed comparison and not as a
// crash.
std::vector<std::string> Children(const CPropTreeItem* item)
{
    std::vector<std::string> labels;
    for (const CPropTreeItem* child = item != nullptr ? item->GetChild() : nullptr; child != nullptr;
         child = child->GetSibling())
        labels.push_back(child->GetLabelText().GetString());
    return labels;
}

using Entries = std::vector<std::pair<std::string, DWORD_PTR>>;

// Keeps the order of the list, so comparisons check positions as well as texts and codes.
Entries EntriesOf(CComboBox& list)
{
    Entries entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetLBText(i, text);
        entries.emplace_back(text.GetString(), list.GetItemData(i));
    }
    return entries;
}

// Keeps the order of the array: a limit added to {0, 4} is expected at the end, as in {0, 4, 3}.
std::vector<int> LimitIDs(const Harrier::CSignalSource& source)
{
    std::vector<int> ids;
    for (INT_PTR i = 0; i < source.GetLimitArray().GetSize(); ++i)
        ids.push_back(source.GetLimitArray()[i].GetID());
    return ids;
}

// An ID is a BYTE, so -1 cannot be mistaken for one.
int EnvelopeID(const Harrier::CSignalSource& source)
{
    return source.GetEnvelope() != nullptr ? source.GetEnvelope()->GetID() : -1;
}

// The node is a position among the channel's limit nodes, not an ID: node 0 of the voltage channel
// is limit ID 1. Null is returned when the tree or the node is missing, and Choose then fails the
// test.
CPropTreeItemComboBox* LimitCombo(const CChannelTree& channel, size_t node)
{
    const CSignalSourceTree* tree = channel.GetSignalSourceTree();
    return tree != nullptr && tree->GetLimitNode(node) != nullptr ? tree->GetLimitNode(node)->GetComboBox() : nullptr;
}

// Serves envelope and raw nodes alike through their common base class; null when the channel has
// neither.
CPropTreeItemComboBox* ExtendedCombo(const CChannelTree& channel)
{
    const CSignalSourceTree* tree = channel.GetSignalSourceTree();
    return tree != nullptr && tree->GetExStrategy() != nullptr ? tree->GetExStrategy()->GetComboBox() : nullptr;
}

}  // namespace

// Extends the shared fixture with Profibus channels and strategy catalogues in the value ranges,
// which the hosts from Host lack.
class StrategyTrees : public SetConfiguration {
protected:
    // Two range channels match the two channels of StrategySet; passing another count is how a
    // test provokes a mismatch.
    template <class Host_ = CHarrierSetConfiguration>
    std::unique_ptr<Host_> StrategyHost(bool quickMenu, const Harrier::CSet& set, size_t rangeChannels = 2)
    {
        auto host = Host<Host_>(quickMenu, 7);
        Base::CAKArray<Harrier::CProfibus> low;
        Base::CAKArray<Harrier::CProfibus> high;
        for (size_t n = 0; n < rangeChannels; ++n) {
            low.Add(Channel(static_cast<BYTE>(n), 0));
            high.Add(Channel(static_cast<BYTE>(n), 8));
        }
        // Copies of the ranges from Host are extended and put back, so the bounds for the set, AE
        // and voltage values stay as they were.
        Harrier::CSetRange minimum = host->m_MinSetValues;
        Harrier::CSetRange maximum = host->m_MaxSetValues;
        minimum.SetProfibusArray(low);
        maximum.SetProfibusArray(high);
        // Bounds for the strategies: threshold 1 to 90, upper limit 0 to 50, nodes 1 to 5,
        // synchronisation 0 to 2.
        minimum.SetSupervisionStrategy(Catalogue(1, 0, 1, 0));
        maximum.SetSupervisionStrategy(Catalogue(90, 50, 5, 2));
        host->m_MinSetValues = minimum;
        host->SetMaxSetValues(maximum);
        host->m_DefaultSetValues = minimum;
        // Threshold 50 differs from both bounds and from the thresholds in StrategySet, so a limit
        // that reads 50 must have come from the default values.
        host->m_DefaultSetValues.SetSupervisionStrategy(Catalogue(50, 10, 3, 1));
        // Comes last because the nodes take their bounds from the ranges while they are built.
        host->SetSet(set, CHarrierSetConfiguration::eKeepQuickMenu);
        return host;
    }

    // Opens the combo box (which fills it), chooses the entry with `data` and commits it.
    static void Choose(CPropTreeItemComboBox* combo, DWORD_PTR data)
    {
        // A failing ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_NE(combo, nullptr);
        combo->Activate();
        int index = -1;
        for (int i = 0; i < combo->GetCount() && index < 0; ++i) {
            // The qualifier selects the list window's own function, past one of the same name in
            // the item class.
            if (combo->CComboBox::GetItemData(i) == data)
                index = i;
        }
        ASSERT_GE(index, 0) << "no entry with data " << std::hex << data;
        // This only moves the selection; Commit then passes the choice on.
        combo->CComboBox::SetCurSel(index);
        combo->Commit();
    }
};

TEST_F(StrategyTrees, FullModeShowsEveryChannelWithItsNodes)
{
    // Loaded in full mode, so each channel has a heading, marked or not.
    auto host = StrategyHost(false, StrategySet());
    ASSERT_NE(host->GetProfibusTree(1), nullptr);
    struct Case {
        const char* name;
        CPropTreeItem* heading;
        std::string label;
        std::vector<std::string> children;
    };
    const Case cases[] = {
        {"AE",
         host->GetAETree().GetHeading(),
         Text("AE_CRASH"),
         {Text("SETTINGS"), Numbered("LIMIT", 1), Numbered("LIMIT", 5)}},
        {"voltage",
         host->GetVoltageTree().GetHeading(),
         Text("VOLTAGE_CHANNEL"),
         {Text("SETTINGS"), Numbered("LIMIT", 2), Numbered("ENVELOPE", 1)}},
        {"Profibus 1",
         host->GetProfibusTree(0)->GetHeading(),
         Numbered("PROFIBUS", 1),
         {Text("SETTINGS"), Numbered("LIMIT", 3)}},
        {"Profibus 2", host->GetProfibusTree(1)->GetHeading(), Numbered("PROFIBUS", 2), {Text("SETTINGS")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.heading, nullptr);
        EXPECT_EQ(c.heading->GetLabelText().GetString(), c.label);
        EXPECT_EQ(Children(c.heading), c.children);
        // The heading is itself the channel's "ADD" combo box. It has not been opened yet, so its
        // list holds nothing but the fixed first entry.
        EXPECT_EQ(EntriesOf(*static_cast<CPropTreeItemComboBox*>(c.heading)), (Entries{{Text("ADD"), 0xFFFF}}));
    }
    // Help topics of limits 0 and 4, the threshold below each limit.
    const CSignalSourceTree* ae = host->GetAETree().GetSignalSourceTree();
    // Checked with ASSERT because the lines below index both nodes.
    ASSERT_EQ(ae->GetLimitNodeCount(), 2u);
    EXPECT_EQ(ae->GetLimitNode(0)->GetComboBox()->GetHelpText(), CString("D_011"));
    EXPECT_EQ(ae->GetLimitNode(1)->GetComboBox()->GetHelpText(), CString("D_042"));
    EXPECT_EQ(Children(ae->GetLimitNode(0)->GetComboBox()), std::vector<std::string>{Text("THRESHOLD")});
    EXPECT_EQ(ae->GetLimitNode(1)->GetThreshold()->m_Value, 45);
    // The value comes from the set, the upper bound from the catalogue of the maximum values.
    EXPECT_EQ(ae->GetLimitNode(1)->GetThreshold()->GetMax(), 90);
    // The envelope's items, the duration last; the channel that is off shows only its source.
    auto* envelope = static_cast<CEnvelopeNode*>(host->GetVoltageTree().GetSignalSourceTree()->GetExStrategy());
    // The downcast holds because the voltage channel of StrategySet carries an envelope. A
    // static_cast keeps null as null, so the check also catches a missing node.
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(Children(envelope->GetComboBox()),
              (std::vector<std::string>{
                  Text("SEGMENT_SYNCRONISATION"), Text("ENV_NumberOfNodes"), Text("ENV_DM_UpperLimit"),
                  Text("ENV_DM_LowerLimit"), Text("ENV_DM_HorizontalOffset"), Text("ENV_DM_ErrorReactionTime"),
                  Text("ENV_DM_LearningPercentage"), Text("ENV_DM_LearnNextProcess"), Text("ENV_DM_Duration")}));
    // The item hands out its value untyped; for this static item it is a pointer to the text.
    EXPECT_STREQ(reinterpret_cast<const char*>(envelope->GetDurationItem()->GetItemValue()), "0.00 s");
    // The first child of the heading is the settings node; the parameters hang below it.
    EXPECT_EQ(Children(host->GetProfibusTree(1)->GetHeading()->GetChild()),
              std::vector<std::string>{Text("PROFIBUS_SIGNALSOURCE")});
    // Nothing edited: the set reads back as it came, strategies included.
    const Harrier::CSet read = host->GetSet(nullptr);
    // Compared with a freshly made set, so nothing the host did to its own copy can hide a
    // difference.
    EXPECT_TRUE(read.IsEqual(StrategySet()));
}

TEST_F(StrategyTrees, ComboBoxesOfferOnlyTheFreeStrategies)
{
    auto host = StrategyHost(false, StrategySet());
    const std::string limit4 = Numbered("LIMIT", 4);
    const std::string envelope2 = Numbered("ENV_Envelope", 2);
    struct Case {
        const char* name;
        CPropTreeItemComboBox* combo;
        Entries entries;
    };
    // A delete entry is 0xFE0000 plus the type and ID of the node: 0xFE2001 removes limit ID 1,
    // 0xFE2100 envelope ID 0. The limit node of the voltage channel is offered no envelope because
    // the channel already has one, whereas the envelope's own node may be exchanged for the free
    // one.
    const Case cases[] = {
        // Free: limit 3 and envelope 1; a channel with an envelope is offered no envelope.
        {"AE add", host->GetAETree().GetAddComboBox(), {{Text("ADD"), 0xFFFF}, {limit4, 0x2003}, {envelope2, 0x2101}}},
        {"voltage add", host->GetVoltageTree().GetAddComboBox(), {{Text("ADD"), 0xFFFF}, {limit4, 0x2003}}},
        {"voltage limit 2",
         LimitCombo(host->GetVoltageTree(), 0),
         {{Text("CHANGE"), 0xFFFFFF}, {Text("DELETE"), 0xFE2001}, {limit4, 0x2003}}},
        {"voltage envelope 1",
         ExtendedCombo(host->GetVoltageTree()),
         {{Text("CHANGE"), 0xFFFFFF}, {Text("DELETE"), 0xFE2100}, {limit4, 0x2003}, {envelope2, 0x2101}}},
        {"Profibus 2 add",
         host->GetProfibusTree(1)->GetAddComboBox(),
         {{Text("ADD"), 0xFFFF}, {limit4, 0x2003}, {envelope2, 0x2101}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.combo, nullptr);
        // Opening the box fills its list, so the entries can be compared only after this call.
        c.combo->Activate();
        EXPECT_EQ(EntriesOf(*c.combo), c.entries);
        // The fixed first entry stays selected; committing it changes no strategy, as the "ADD"
        // and "CHANGE" cases of the next test show.
        EXPECT_EQ(c.combo->CComboBox::GetCurSel(), 0);
    }
    // An inconsistent catalogue (a limit the default values lack) leaves the list as it was.
    Harrier::CSupervisionStrategy partial = Catalogue(50, 10, 3, 1);
    // Removes limit ID 3 and adds ID 9, so the count stays at five and only the IDs disagree with
    // the other catalogues.
    partial.GetLimitArray().RemoveAt(3);
    partial.GetLimitArray().Add(Limit(9, 50));
    host->m_DefaultSetValues.SetSupervisionStrategy(partial);
    CComboBox& list = *host->GetAETree().GetAddComboBox();
    // Returns 0 for the inconsistent catalogue. The three entries still in the list are those of
    // the opening above: "ADD", the free limit and the free envelope.
    EXPECT_EQ(host->CollectStrategies(0, &list, true), 0);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(StrategyTrees, CombosAddReplaceAndDeleteStrategies)
{
    struct Case {
        const char* name;
        // A function and not a pointer, because each case builds its own host and the combo box
        // exists only after that.
        std::function<CPropTreeItemComboBox*(CHarrierSetConfiguration&)> combo;
        DWORD_PTR choice;
        std::vector<int> aeLimits;
        int aeEnvelope;
        std::vector<int> voltageLimits;
        int voltageEnvelope;
        std::vector<std::pair<int, int>> deleted;
    };
    // The names count strategies from 1, the codes and expected IDs from 0. Replacing removes the
    // node's strategy and adds the chosen one: AE {0, 4} with node 0 replaced by 0x2101 becomes
    // limits {4} and envelope 1. The recorder expects {3, 0}, set 3 and envelope ID 0, both when
    // the envelope is deleted and when it is replaced; removed limits are not reported.
    const Case cases[] = {
        {"add limit 4 to AE",
         [](auto& h) { return h.GetAETree().GetAddComboBox(); },
         0x2003,
         {0, 4, 3},
         -1,
         {1},
         0,
         {}},
        {"add envelope 2 to AE", [](auto& h) { return h.GetAETree().GetAddComboBox(); }, 0x2101, {0, 4}, 1, {1}, 0, {}},
        {"the ADD entry adds nothing",
         [](auto& h) { return h.GetAETree().GetAddComboBox(); },
         0xFFFF,
         {0, 4},
         -1,
         {1},
         0,
         {}},
        {"delete AE limit 1", [](auto& h) { return LimitCombo(h.GetAETree(), 0); }, 0xFE2000, {4}, -1, {1}, 0, {}},
        {"replace AE limit 1 by envelope 2",
         [](auto& h) { return LimitCombo(h.GetAETree(), 0); },
         0x2101,
         {4},
         1,
         {1},
         0,
         {}},
        {"replace voltage limit 2 by limit 4",
         [](auto& h) { return LimitCombo(h.GetVoltageTree(), 0); },
         0x2003,
         {0, 4},
         -1,
         {3},
         0,
         {}},
        {"CHANGE keeps the envelope",
         [](auto& h) { return ExtendedCombo(h.GetVoltageTree()); },
         0xFFFFFF,
         {0, 4},
         -1,
         {1},
         0,
         {}},
        {"delete the voltage envelope",
         [](auto& h) { return ExtendedCombo(h.GetVoltageTree()); },
         0xFE2100,
         {0, 4},
         -1,
         {1},
         -1,
         {{3, 0}}},
        {"replace the voltage envelope by envelope 2",
         [](auto& h) { return ExtendedCombo(h.GetVoltageTree()); },
         0x2101,
         {0, 4},
         -1,
         {1},
         1,
         {{3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so no choice builds on the result of an earlier one.
        auto host = StrategyHost<CEnvelopeCounting>(false, StrategySet());
        Choose(c.combo(*host), c.choice);
        // Read before any messages are pumped, so the strategies must already be right while the
        // deleted items may still be in the tree.
        const Harrier::CSet read = host->GetSet(nullptr);
        EXPECT_EQ(LimitIDs(*read.GetAE()), c.aeLimits);
        EXPECT_EQ(EnvelopeID(*read.GetAE()), c.aeEnvelope);
        EXPECT_EQ(LimitIDs(*read.GetVoltage()), c.voltageLimits);
        EXPECT_EQ(EnvelopeID(*read.GetVoltage()), c.voltageEnvelope);
        EXPECT_EQ(host->m_deleted, c.deleted);
        // The tree follows once it has handled its deletions.
        const size_t nodes = c.aeLimits.size() + (c.aeEnvelope >= 0 ? 1u : 0u) + 1u;
        // The expected count is the limits, the envelope if there is one, and the settings node.
        // Adding limit 4 gives 3 + 0 + 1 = 4 children; deleting limit 1 gives 1 + 0 + 1 = 2.
        EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return Children(host->GetAETree().GetHeading()).size() == nodes; }));
        // A limit taken from the default values has the default threshold.
        if (c.aeLimits.size() == 3) {
            // Index 2 is the limit just added, since new limits go to the end.
            EXPECT_EQ(read.GetAE()->GetLimitArray()[2].GetLimit(), 50);
        }
    }
}

TEST_F(StrategyTrees, RawSupervisionIsShownAndReturnedUnchanged)
{
    Harrier::CSet set = StrategySet();
    const BYTE raw[] = {0x30, 6, 0, 1, 2, 3};
    UINT used = 0;
    // Without a decoded supervision the rest would test nothing, so a failure ends the test here.
    ASSERT_EQ(set.GetAE()->CreateUnknownSupervision()->Decode(raw, sizeof raw, &used), 1);
    auto host = StrategyHost<CEnvelopeCounting>(false, set);
    CPropTreeItemComboBox* node = ExtendedCombo(host->GetAETree());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetLabelText(), GetText("UNKNOWN_STRATEGY"));
    // The raw node stands behind the limit nodes, as an envelope would.
    EXPECT_EQ(Children(host->GetAETree().GetHeading()).back(), Text("UNKNOWN_STRATEGY"));
    const Harrier::CSet read = host->GetSet(nullptr);
    ASSERT_NE(read.GetAE()->GetUnknownSupervision(), nullptr);
    // The bytes are compared one by one, since the host must return what it cannot interpret
    // without altering it.
    EXPECT_EQ(std::vector<BYTE>(read.GetAE()->GetUnknownSupervision()->GetData(),
                                read.GetAE()->GetUnknownSupervision()->GetData() + 6),
              std::vector<BYTE>(raw, raw + 6));
    // Its combo box offers envelopes (the chosen one replaces it) and deletes it.
    node->Activate();
    EXPECT_EQ(EntriesOf(*node).back().second, 0x2101u);
    // The delete code for this node: 0xFE0000 for deletion, 0xFE in the type byte for raw, and ID
    // 0.
    Choose(node, 0xFEFE00);
    // 0 means that the channel has neither an envelope nor a raw supervision left.
    EXPECT_EQ(host->GetSet(nullptr).GetAE()->GetExtendedSupervisionType(), 0);
    // The hook is for envelopes only, so removing a raw supervision must leave the record empty.
    EXPECT_TRUE(host->m_deleted.empty());
}

TEST_F(StrategyTrees, ProfibusSourceListsLeaveOutTheOtherChannelsSources)
{
    auto host = StrategyHost(false, StrategySet());
    // Builds the expected list from source numbers: the label is the number plus one, except that
    // 8 reads "OFF", and the item data is the number itself.
    auto sources = [](std::vector<int> numbers) {
        Entries entries;
        for (int s : numbers)
            entries.emplace_back(s == 8 ? Text("OFF") : std::to_string(s + 1), static_cast<DWORD_PTR>(s));
        return entries;
    };
    // Channel 2 is off: channel 1 may take every source; channel 2 every one but 2.
    CPropTreeItemComboBox* first = host->GetProfibusTree(0)->GetSignalSourceItem();
    CPropTreeItemComboBox* second = host->GetProfibusTree(1)->GetSignalSourceItem();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Neither box has been opened here, so the lists must already be complete when the tree is
    // built.
    EXPECT_EQ(EntriesOf(*first), sources({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(EntriesOf(*second), sources({0, 1, 3, 4, 5, 6, 7, 8}));
    // The signal source is not one of the rows that GetItem counts, so a channel that is off has
    // none, although its source box is there.
    EXPECT_EQ(host->GetProfibusTree(1)->GetItem(0), nullptr);
    // Channel 2 switched on (source 4): its items come, and channel 1 can no longer take 4.
    Choose(second, 3);
    Harrier::CSet read = host->GetSet(nullptr);
    EXPECT_EQ(read.GetProfibusArray()[1].GetSignalSource(), 3);
    // Loading the edited set back is what makes the tree show the rows of the channel just
    // switched on.
    host->SetSet(read, CHarrierSetConfiguration::eKeepQuickMenu);
    for (size_t row = 0; row < host->GetProfibusTree(1)->Rows().size(); ++row)
        EXPECT_NE(host->GetProfibusTree(1)->GetItem(row), nullptr) << row;
    // Opened again so that the list takes account of the other channel's new source.
    first->Activate();
    // Source 3 is gone because channel 2 holds it; channel 1's own source 2 stays in its list.
    EXPECT_EQ(EntriesOf(*first), sources({0, 1, 2, 4, 5, 6, 7, 8}));
    EXPECT_EQ(first->CComboBox::GetCurSel(), 2);  // still source 2
    // Off again: the items go.
    Choose(second, 8);
    host->SetSet(host->GetSet(nullptr), CHarrierSetConfiguration::eKeepQuickMenu);
    EXPECT_EQ(host->GetProfibusTree(1)->GetItem(0), nullptr);
}

TEST_F(StrategyTrees, UsedSignalSourcesAreStruckOnce)
{
    struct Case {
        const char* name;
        std::vector<BYTE> channelSources;  // channel n has ID n
        BYTE asking;
        std::vector<BYTE> list;
        std::vector<BYTE> expected;
    };
    const std::vector<BYTE> all = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The asking value is a channel ID, and that channel's own source is not struck. For sources
    // {2, 5, 8, 1} and channel 2, the others hold 2, 5 and 1, which leaves {0, 3, 4, 6, 7, 8}. In
    // the duplicate case, the second 2 finds nothing left to strike and must not take another
    // entry with it. In the last case, 6 is not in the list, so the list stays whole.
    const Case cases[] = {
        {"off never blocks", {2, 8}, 0, all, all},
        {"the other channel's source", {2, 8}, 1, all, {0, 1, 3, 4, 5, 6, 7, 8}},
        {"two other channels", {2, 5, 8, 1}, 2, all, {0, 3, 4, 6, 7, 8}},
        {"a duplicate source is struck once", {2, 2, 5}, 2, all, {0, 1, 3, 4, 5, 6, 7, 8}},
        {"a source outside the list", {3, 6}, 0, {0, 1, 2}, {0, 1, 2}},
    };
    auto host = Host(false, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harrier::CSet set = MakeSet(SetValues{});
        for (size_t n = 0; n < c.channelSources.size(); ++n)
            set.GetProfibusArray().Add(Channel(static_cast<BYTE>(n), c.channelSources[n]));
        // The same host takes one set after another, so the answer must follow the set loaded
        // last.
        host->SetSet(set, CHarrierSetConfiguration::eKeepQuickMenu);
        // A copy, because the call edits the list in place and the cases are const.
        std::vector<BYTE> list = c.list;
        host->RemoveUsedSignalSource(c.asking, list);
        EXPECT_EQ(list, c.expected);
    }
}

TEST_F(StrategyTrees, QuickMenuShowsFlaggedStrategiesWithChannelLabels)
{
    Harrier::CSet set = StrategySet();
    // Only the first AE limit is marked; the second must stay out of the list yet keep its value.
    set.GetAE()->GetLimitArray()[0].SetQuickMenuFlags(0x01);
    // Bit 0x0002 stands for the upper limit alone, so one of the envelope's parameters appears.
    set.GetVoltage()->GetEnvelope()->SetQuickMenuFlags(0x0002);
    set.GetProfibusArray()[0].SetQuickMenuFlags(0x0004);
    set.GetProfibusArray()[0].GetLimitArray()[0].SetQuickMenuFlags(0x01);
    auto host = StrategyHost(true, set);
    // The set number is listed although nothing marks it. A limit label ends in a space because no
    // parameter name follows, while an envelope item adds a colon and the name of its parameter.
    const std::vector<std::string> expected = {
        Text("SET_NUMBER"),
        Text("AE") + " " + Numbered("LIMIT", 1) + " ",
        Text("VOLTAGE_CHANNEL") + " " + Numbered("ENVELOPE", 1) + ": " + Text("ENV_DM_UpperLimit"),
        Numbered("PROFIBUS", 1) + " " + Text("PROFIBUS_SIGNALSOURCE"),
        Numbered("PROFIBUS", 1) + " " + Numbered("LIMIT", 3) + " ",
    };
    EXPECT_EQ(Labels(host->GetTree()), expected);
    // Edits of the flat items read back into their strategies.
    auto* upper = static_cast<PropTree::CPropTreeItemSpinEdit<double>*>(
        static_cast<CEnvelopeNode*>(host->GetVoltageTree().GetSignalSourceTree()->GetExStrategy())
            ->GetItem(CEnvelopeNode::eUpper));
    ASSERT_NE(upper, nullptr);
    upper->SetItemValue(12.5);
    const Harrier::CSet read = host->GetSet(nullptr);
    EXPECT_DOUBLE_EQ(read.GetVoltage()->GetEnvelope()->GetUpperLimit(), 12.5);
    EXPECT_EQ(read.GetAE()->GetLimitArray()[0].GetQuickMenuFlags(), 0x01);
    // The unmarked limit has no item in the menu, so its threshold must come through from the
    // loaded set.
    EXPECT_EQ(read.GetAE()->GetLimitArray()[1].GetLimit(), 45);
}

TEST_F(StrategyTrees, ProfibusCountDifferingFromTheMaximumValues)
{
    // Two further channels, both off, bring the set to four, while the ranges below cover three.
    Harrier::CSet set = StrategySet();
    set.GetProfibusArray().Add(Channel(2, 8));
    set.GetProfibusArray().Add(Channel(3, 8));
    struct Case {
        bool quickMenu;
        std::vector<bool> trees;
    };
    for (const Case& c : {Case{false, {true, true, true, false}}, Case{true, {false, false, false, false}}}) {
        SCOPED_TRACE(c.quickMenu ? "quick menu" : "full");
        auto host = StrategyHost(c.quickMenu, set, 3);
        // The mismatch is the set's count less the range count: 4 - 3 = 1.
        EXPECT_EQ(host->GetProfibusMismatch(), 1);
        for (size_t n = 0; n < 4; ++n)
            EXPECT_EQ(host->GetProfibusTree(n) != nullptr && host->GetProfibusTree(n)->IsBuilt(), c.trees[n]) << n;
    }
}

}  // namespace StrategyTreeTest
