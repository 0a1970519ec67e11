// The datagrams and the setup record as bytes: discovery answers, the change-IP broadcast, the
// setup record's encoding and decoding, and the checks the configurators make before a new
// setup is sent. Nothing is sent.
#include "deviceconfiguration/lib/AdapterInformationEx.h"
#include "deviceconfiguration/lib/AdapterProtocol.h"
#include "deviceconfiguration/lib/Configuration.h"
#include "deviceconfiguration/lib/SetupRequestRules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Lantronix::CAdapterInformation;
using Lantronix::CChannelParameters;
using Lantronix::CConfiguration;

// Builds a 30-byte discovery answer with only the fields the tests vary; the rest stays zero. The
// default port bytes 8C 23 are low byte first, 0x238C = 9100. The type must have at least two
// characters, as both are read unconditionally.
std::vector<BYTE> Answer(const char* type, BYTE byte6, BYTE byte7, bool up, BYTE port0 = 0x8C, BYTE port1 = 0x23)
{
    std::vector<BYTE> answer(30, 0);
    answer[3] = 0xF7;
    answer[6] = byte6;
    answer[7] = byte7;
    answer[8] = static_cast<BYTE>(type[0]);
    answer[9] = static_cast<BYTE>(type[1]);
    answer[10] = port0;
    answer[11] = port1;
    if (up) {
        answer[16] = 'U';
        answer[17] = 'P';
    }
    // The MAC fills bytes 24 to 29, the end of the datagram, so cutting even one byte damages it.
    const BYTE mac[6] = {0x00, 0x20, 0x4A, 0x11, 0x22, 0x33};
    std::copy(mac, mac + 6, answer.begin() + 24);
    return answer;
}

// Checks that the same bytes mean different things depending on others: every row carries the port
// bytes 8C 23, yet only type "DX" reports a proxy port, and the UP marker counts only with bytes 6
// and 7 both zero.
TEST(DiscoveryAnswer, DecodesTypePortMacAndMarker)
{
    struct Case {
        std::vector<BYTE> datagram;
        const char* type;
        WORD proxyPort;
        DWORD falconUP;
    };
    const Case cases[] = {
        {Answer("X7", 0, 0, true), "X7", 0, 1},        // bytes 10, 11 only count for "DX"
        {Answer("DX", 0, 0, false), "DX", 0x238C, 0},  // 9100
        {Answer("X8", 0, 1, true), "X8", 0, 0},        // marker needs bytes 6 and 7 zero
        {Answer("X7", 2, 0, true), "X7", 0, 0},
        {Answer("dx", 0, 0, false), "dx", 0, 0},  // the type is compared case-sensitively
    };
    for (const auto& c : cases) {
        CAdapterInformation information;
        ASSERT_TRUE(information.Decode(c.datagram.data(), static_cast<int>(c.datagram.size())));
        EXPECT_EQ(information.SoftwareType, c.type);
        EXPECT_EQ(information.GetProxyPort(), c.proxyPort) << c.type;
        EXPECT_EQ(information.m_FalconUP, c.falconUP) << c.type;
        EXPECT_EQ(information.GetMACAddress()[5], 0x33);
        EXPECT_FALSE(information.AdapterIP.IsValid());  // the search fills the addresses
    }
}

// The content starts as a valid answer and is then cut or padded with zeros, so at 29 and 31 bytes
// the length alone is the reason for the refusal.
TEST(DiscoveryAnswer, OnlyThirtyBytesDecode)
{
    for (size_t length : {29u, 31u, 4u, 0u}) {
        std::vector<BYTE> datagram = Answer("X7", 0, 0, true);
        datagram.resize(length, 0);
        CAdapterInformation information;
        // A marker value that no answer here contains; finding it again afterwards shows that a
        // refused datagram leaves the object's type untouched.
        information.SoftwareType = "--";
        EXPECT_FALSE(information.Decode(datagram.data(), static_cast<int>(datagram.size()))) << length;
        EXPECT_EQ(information.SoftwareType, "--");
        EXPECT_EQ(information.m_FalconUP, 0u);
    }
}

// Two answers are the same adapter when address, local address and its dynamic flag agree. Each
// check starts from a copy of a and changes only the fields in question, so a new field in the
// comparison needs its own case here.
TEST(DiscoveryAnswer, EqualityIgnoresSenderPortAndMarker)
{
    const auto datagram = Answer("X7", 0, 0, true);
    CAdapterInformation a;
    a.Decode(datagram.data(), 30);
    a.AdapterIP.SetFromString("192.0.2.10:30718");
    a.m_LocalAddress.SetFromString("192.0.2.1");
    CAdapterInformation b = a;
    b.AdapterIP.SetPort(40000);
    b.m_FalconUP = 0;
    EXPECT_TRUE(a == b);
    b.m_LocalAddress.SetFromString("192.0.2.2");
    EXPECT_FALSE(a == b);  // the same adapter seen through another local address
    CAdapterInformation c = a;
    c.m_LocalDynamic = 1;
    EXPECT_FALSE(a == c);
    // An invalid address counts as 192.168.10.10.
    CAdapterInformation d = a;
    CAdapterInformation e = a;
    // A default-constructed address is the invalid one, so a record whose address was never filled
    // equals one for an adapter at 192.168.10.10.
    d.AdapterIP = Base::CIPAddress();
    e.AdapterIP.SetFromString("192.168.10.10");
    EXPECT_TRUE(d == e);
}

// FindConfiguration only looks and may return null, while GetConfiguration creates the record when
// there is none. A copy gets its own record with the same content, so changing or dropping one
// leaves the other alone.
TEST(DiscoveryAnswer, ExtendedRecordOwnsItsCopyOfTheSetupRecord)
{
    Lantronix::CAdapterInformationEx a;
    EXPECT_EQ(a.FindConfiguration(), nullptr);
    a.GetConfiguration()->GetChannel(1).SetOwnTCPPort(10001);
    Lantronix::CAdapterInformationEx b = a;
    ASSERT_NE(b.FindConfiguration(), nullptr);
    EXPECT_NE(b.FindConfiguration(), a.FindConfiguration());
    EXPECT_EQ(b.FindConfiguration()->GetChannel(1).GetOwnTCPPort(), 10001);
    // The cast selects assignment from the plain discovery record, which carries no setup record,
    // so the one b held before is dropped.
    b = static_cast<const CAdapterInformation&>(a);
    EXPECT_EQ(b.FindConfiguration(), nullptr);
    a.SetConfiguration(nullptr);
    EXPECT_EQ(a.FindConfiguration(), nullptr);
}

// After the command FC come the ASCII characters "IP-SETUP", two zero bytes, the last two MAC
// bytes that pick the adapter, and the address in network order: C0 A8 01 4D is 192.168.1.77.
TEST(ChangeIPBroadcast, CarriesMacEndAndAddress)
{
    const auto datagram = Lantronix::BuildChangeIPBroadcast(Base::CIPAddress("192.168.1.77"), 0x22, 0x33);
    const std::array<BYTE, 20> expected = {0x00, 0x00, 0x00, 0xFC, 0x49, 0x50, 0x2D, 0x53, 0x45, 0x54,
                                           0x55, 0x50, 0x00, 0x00, 0x22, 0x33, 0xC0, 0xA8, 0x01, 0x4D};
    EXPECT_EQ(datagram, expected);
}

// The buffer starts zeroed, so a byte the encoder does not write reads as 0 in the tests. A
// mismatch with expectOk is only recorded, and the record is returned all the same.
std::array<BYTE, 120> Encoded(const CConfiguration& configuration, bool expectOk = true)
{
    std::array<BYTE, 120> record{};
    EXPECT_EQ(configuration.Encode(record.data(), 120), expectOk);
    return record;
}

TEST(SetupRecord, SubnetMaskFromHostBits)
{
    struct Case {
        BYTE hostBits;
        const char* mask;
    };
    const Case cases[] = {{8, "255.255.255.0"},
                          {0, "255.255.255.255"},
                          {24, "255.0.0.0"},
                          {31, "128.0.0.0"},
                          {32, "255.255.255.0"} /* left as it was */,
                          {200, "255.255.255.0"}};
    for (const auto& c : cases) {
        std::array<BYTE, 120> record = Encoded(CConfiguration());
        record[6] = c.hostBits;
        CConfiguration configuration;
        ASSERT_TRUE(configuration.Decode(record.data(), 120));
        EXPECT_STREQ(configuration.GetSubnetMask().GetAddressText().GetString(), c.mask) << int(c.hostBits);
    }
}

// One configuration is changed step by step and encoded again after each group, so later checks
// also see the earlier settings. The channel blocks are 48 bytes each, channel 1 from byte 16 and
// channel 2 from byte 64, with the terminal name 32 bytes into its block.
TEST(SetupRecord, EncodesMaskExtensionPasswordAndChannels)
{
    CConfiguration configuration;
    configuration.SetModuleIP(Base::CIPAddress("192.0.2.7"));
    // An all-zero mask is contiguous and thus accepted; it has 32 host bits, hence the 32 in byte
    // 6 below.
    EXPECT_TRUE(configuration.SetSubnetMask(Base::CIPAddress("0.0.0.0")));
    std::array<BYTE, 120> record = Encoded(configuration);
    EXPECT_EQ(record[6], 32);
    EXPECT_EQ(record[0], 192);
    EXPECT_EQ(record[3], 7);

    // A mask with a hole is refused by the setter and, when it gets in, fails the encoding.
    EXPECT_FALSE(configuration.SetSubnetMask(Base::CIPAddress("255.255.0.255")));
    EXPECT_FALSE(CConfiguration::IsValidSubnetMask(Base::CIPAddress("255.255.0.255")));
    EXPECT_FALSE(CConfiguration::IsValidSubnetMask(Base::CIPAddress()));
    EXPECT_TRUE(CConfiguration::IsValidSubnetMask(Base::CIPAddress("255.255.255.255")));

    Lantronix::CFalconUPExtension extension;
    extension.CANBaudrate = 2;
    extension.SerialBaudrate = 3;
    configuration.SetExtension(extension);
    EXPECT_EQ(Encoded(configuration)[7], 0);  // module address 0: byte 7 stays 0
    // The module address decides whether the baud rates are sent at all: with 5 the same codes 2
    // and 3 now give 0x8E in byte 7, which the decoding test turns back into 2 and 3.
    extension.ModulAddress = 5;
    configuration.SetExtension(extension);
    record = Encoded(configuration);
    EXPECT_EQ(record[4], 5);
    EXPECT_EQ(record[7], 0x8E);

    // The password field has four bytes, 8 to 11, so five characters are refused rather than cut.
    // A shorter one is filled up with zeros.
    EXPECT_FALSE(configuration.SetTelnetConfigurationPassword("abcde"));
    EXPECT_TRUE(configuration.SetTelnetConfigurationPassword("ab"));
    record = Encoded(configuration);
    EXPECT_EQ(record[8], 'a');
    EXPECT_EQ(record[9], 'b');
    EXPECT_EQ(record[10], 0);

    configuration.GetChannel(1).SetOwnTCPPort(8000);
    // The 16-byte name field takes at most 14 characters when encoding; the other six of these 20
    // are dropped without an error and a zero follows.
    configuration.GetChannel(1).SetTerminalName("KVQ-ABCDEFGHIJKLMNOP");  // 20 characters
    configuration.GetChannel(2).SetLineSpeed(CChannelParameters::eSpeedUnknown);
    record = Encoded(configuration);
    // The port is stored low byte first: 8000 is 0x1F40, so 40 comes before 1F.
    EXPECT_EQ(record[16 + 4], 0x40);
    EXPECT_EQ(record[16 + 5], 0x1F);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[48]), 14), "KVQ-ABCDEFGHIJ");
    EXPECT_EQ(record[48 + 14], 0);
    // An unknown line speed is encoded as FF in channel 2's block instead of failing the whole
    // record.
    EXPECT_EQ(record[64 + 1], 0xFF);
    EXPECT_EQ(record[16 + 12], 0xC0);  // ConnectMode default

    // One byte too few. The fill value shows that the size is checked before the first byte is
    // written.
    std::array<BYTE, 119> tooShort{};
    tooShort.fill(0xAA);
    EXPECT_FALSE(configuration.Encode(tooShort.data(), 119));
    EXPECT_EQ(tooShort[0], 0xAA);
}

// Starts from a valid encoded record and patches single bytes, so each expectation depends on the
// patch and not on the defaults.
TEST(SetupRecord, DecodesChannelCodesNamePasswordAndExtension)
{
    std::array<BYTE, 120> record = Encoded(CConfiguration());
    record[16 + 1] = 0x29;  // low five bits 9: 57600
    record[16 + 2] = 3;     // no such flow control
    record[64 + 1] = 0x0B;  // 11: unknown
    record[64 + 0] = 0x4D;  // not 8N1
    for (int i = 0; i < 16; ++i)
        record[64 + 32 + i] = static_cast<BYTE>('A' + i);
    record[8] = 'a';
    record[9] = 'b';
    record[7] = 0x8E;
    record[19] = 0x89;
    record[5] = 1;  // flags are only reported
    CConfiguration configuration;
    ASSERT_TRUE(configuration.Decode(record.data(), 120));
    EXPECT_EQ(configuration.GetChannel(1).GetLineSpeed(), CChannelParameters::eSpeed57600);
    // Unknown codes do not fail the decoding, but they end differently: flow control falls back to
    // none, whereas the line speed and the interface mode become their unknown values.
    EXPECT_EQ(configuration.GetChannel(1).GetFlowControl(), CChannelParameters::eNoFlowControl);
    EXPECT_EQ(configuration.GetChannel(2).GetLineSpeed(), CChannelParameters::eSpeedUnknown);
    EXPECT_EQ(configuration.GetChannel(2).GetInterfaceMode(), CChannelParameters::eNotSetOrUnknown);
    // Decoding takes a name that fills all 16 bytes without a closing zero, two characters more
    // than the encoder writes.
    EXPECT_EQ(configuration.GetChannel(2).GetTerminalName().GetLength(), 16);
    // The length is 4 although only "ab" was set: the zero bytes are kept as part of the password.
    EXPECT_EQ(configuration.GetTelnetConfigurationPassword().GetLength(), 4);
    EXPECT_EQ(configuration.GetExtension().CANBaudrate, 2);
    EXPECT_EQ(configuration.GetExtension().SerialBaudrate, 3);
    // Byte 19 is read as it stands, without being split into codes. It lies inside channel 1's
    // block, at 16 + 3.
    EXPECT_EQ(configuration.GetExtension().UserSerialSetting, 0x89);

    // The password with its zero bytes encodes back to the same four bytes.
    const std::array<BYTE, 120> again = Encoded(configuration);
    EXPECT_EQ(again[8], 'a');
    EXPECT_EQ(again[9], 'b');
    EXPECT_EQ(again[10], 0);
    EXPECT_EQ(again[11], 0);
    EXPECT_EQ(again[19], 0);  // byte 19 is never encoded

    // Decoding wants exactly 120 bytes, so even one extra is refused.
    std::array<BYTE, 121> longer{};
    CConfiguration refused;
    EXPECT_FALSE(refused.Decode(longer.data(), 121));
}

// The designation keeps its leading hyphen, while the hyphen before the serial number belongs to
// neither piece. A name too short to hold the pieces gives empty texts.
TEST(SetupRecord, TerminalNamePieces)
{
    CChannelParameters channel;
    channel.SetTerminalName("KVQ-X7MOD-0042");
    EXPECT_EQ(channel.GetDeviceDesignation(), "-X7MOD");
    EXPECT_EQ(channel.GetSerialNumber(), "0042");
    channel.SetTerminalName("KV");
    EXPECT_EQ(channel.GetDeviceDesignation(), "");
    EXPECT_EQ(channel.GetSerialNumber(), "");
}

// Fixed settings an adapter cannot use, each refused with its reason, beside settings it can.
TEST(SetupRequest, AddressesAnAdapterCannotTakeAreRefusedWithTheReason)
{
    // Parses a table text to the host-order number the rules take; a mistyped address fails the
    // test here instead of passing as some other value.
    const auto ip = [](const char* text) {
        Base::CIPAddress address;
        EXPECT_TRUE(address.SetFromString(text)) << text;
        return address.GetHostOrder();
    };
    const struct {
        const char* address;
        const char* mask;
        const char* gateway;
        const char* reason;  // a part of the message; null: taken
    } cases[] = {
        {"192.168.1.20", "255.255.255.0", "0.0.0.0", nullptr},
        {"192.168.1.20", "255.255.255.0", "192.168.1.1", nullptr},
        {"10.1.2.3", "255.0.0.0", "10.255.255.254", nullptr},
        {"172.16.5.1", "255.255.255.252", "172.16.5.2", nullptr},
        {"127.0.0.120", "255.0.0.0", "0.0.0.0", nullptr},  // the simulated adapters' network
        {"0.0.0.0", "255.0.0.0", "0.0.0.0", "stand for this network"},
        {"0.1.2.3", "255.255.0.0", "0.0.0.0", "stand for this network"},
        {"224.1.2.3", "255.0.0.0", "0.0.0.0", "multicast"},
        {"239.255.255.250", "255.255.255.0", "0.0.0.0", "multicast"},
        {"255.255.255.255", "255.255.255.0", "0.0.0.0", "it is the broadcast address."},
        {"240.0.0.1", "255.0.0.0", "0.0.0.0", "reserved"},
        {"10.0.0.5", "255.0.255.0", "0.0.0.0", "The subnet mask 255.0.255.0 is not valid"},
        {"10.0.0.5", "255.255.255.253", "0.0.0.0", "The subnet mask 255.255.255.253 is not valid"},
        {"192.168.1.0", "255.255.255.0", "0.0.0.0", "network address of its subnet 192.168.1.0/24"},
        {"192.168.1.255", "255.255.255.0", "0.0.0.0", "broadcast address of its subnet 192.168.1.0/24"},
        {"10.0.0.7", "255.255.255.255", "0.0.0.0", "network address of its subnet 10.0.0.7/32"},
        {"192.168.1.20", "255.255.255.0", "192.168.2.1",
         "The gateway 192.168.2.1 is outside the subnet 192.168.1.0/24"},
        {"172.16.5.1", "255.255.255.252", "172.16.5.4", "outside the subnet 172.16.5.0/30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.mask + " " + c.gateway);
        const CString message =
            Lantronix::CSetupRequestRules::RefusedAddressMessage(ip(c.address), ip(c.mask), ip(c.gateway));
        if (c.reason == nullptr) {
            EXPECT_TRUE(message.IsEmpty()) << message.GetString();
        } else {
            // Only a part of the message is compared, so wording around it may change; the full
            // text is pinned once below.
            EXPECT_NE(std::string(message.GetString()).find(c.reason), std::string::npos) << message.GetString();
        }
    }
    // Both the address and the mask are unusable here, and the message names the address: it is
    // checked before the mask.
    EXPECT_EQ(Lantronix::CSetupRequestRules::RefusedAddressMessage(ip("224.1.2.3"), ip("255.0.255.0"), 0),
              "The IP address 224.1.2.3 cannot be given to a device: it is a multicast address (224.0.0.0 to "
              "239.255.255.255).");
}

// Covers the rules for the values a user enters: a port of 0 becomes the default 8000, and empty
// mask and gateway texts get their defaults.
TEST(SetupRequest, PortSubnetAndUserSerialRules)
{
    using Lantronix::CSetupRequestRules;
    EXPECT_EQ(CSetupRequestRules::NormalizeOwnTCPPort(0), 8000u);
    EXPECT_EQ(CSetupRequestRules::NormalizeOwnTCPPort(10001), 10001u);
    // Refused are the single ports 69, 45002 and 45454 and everything from 65535 up. The DWORD
    // parameter matters: 70000 cut to 16 bits would become 4464 and look usable. The second loop
    // holds direct neighbours such as 68, 45003 and 65534.
    for (DWORD port : {69u, 45002u, 45454u, 65535u, 70000u}) {
        EXPECT_TRUE(CSetupRequestRules::IsRefusedOwnTCPPort(port)) << port;
    }
    for (DWORD port : {68u, 8000u, 45003u, 65534u}) {
        EXPECT_FALSE(CSetupRequestRules::IsRefusedOwnTCPPort(port)) << port;
    }
    // The text is compared character for character, so any change to the message must be made here
    // too.
    EXPECT_EQ(CSetupRequestRules::RefusedPortMessage(45454),
              "Selected port number 45454 is blocked at device or invlaid (>=65535) please select another one");
    // The flag suppresses the default: with true an empty mask stays empty, with false it becomes
    // 255.0.0.0. A mask that was entered is passed through.
    EXPECT_EQ(CSetupRequestRules::SubnetOrDefault("", false), "255.0.0.0");
    EXPECT_EQ(CSetupRequestRules::SubnetOrDefault("", true), "");
    EXPECT_EQ(CSetupRequestRules::SubnetOrDefault("255.255.0.0", false), "255.255.0.0");
    EXPECT_EQ(CSetupRequestRules::GatewayOrDefault(""), "0.0.0.0");
    EXPECT_EQ(CSetupRequestRules::UserSerialPresetText(0x89), "208333 8N2 (USER)");
    EXPECT_EQ(CSetupRequestRules::UserSerialPresetText(0x03), "9600 8N1 (USER)");
    // A code without a known rate still gives a text, with 0 as the rate, rather than an empty
    // one.
    EXPECT_EQ(CSetupRequestRules::UserSerialPresetText(0x7F), "0 8N1 (USER)");
    // Index 3 maps to itself, while 4 falls outside the range and gives code 0 instead of an
    // error.
    EXPECT_EQ(CSetupRequestRules::ExtensionCodeOfIndex(3), 3);
    EXPECT_EQ(CSetupRequestRules::ExtensionCodeOfIndex(4), 0);
}

}  // namespace
