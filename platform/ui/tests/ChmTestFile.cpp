// A compiled help file written by hand (see ChmTestFile.h). Layout: ITSF header (0x60 bytes),
// header section 0 (0x18 bytes), directory = ITSP header (0x54 bytes) + one PMGL chunk, then the
// content of section 0.
#include "ChmTestFile.h"

#include <cstdint>
#include <fstream>

namespace uitest {

namespace {

constexpr uint32_t kChunkBytes = 0x1000;
constexpr uint32_t kItsfBytes = 0x60;
constexpr uint32_t kSection0Bytes = 0x18;
constexpr uint32_t kItspBytes = 0x54;
constexpr uint32_t kPmglHeaderBytes = 0x14;

void Put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void Put64(std::string& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The directory's variable-length number: 7 bits a byte, most significant first.
void PutEncInt(std::string& out, uint64_t value)
{
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    out += bytes;
}

void PutGuid(std::string& out, uint32_t first)
{
    Put32(out, first);
    for (int i = 0; i < 3; ++i)
        Put32(out, 0x11D07BAAu + static_cast<uint32_t>(i));
}

}  // namespace

bool WriteChmFile(const std::string& file, const std::vector<std::pair<std::string, std::string>>& topics)
{
    std::string entries;
    std::string content;
    for (const auto& [path, bytes] : topics) {
        PutEncInt(entries, path.size());
        entries += path;
        PutEncInt(entries, 0);  // content section 0: stored as it is
        PutEncInt(entries, content.size());
        PutEncInt(entries, bytes.size());
        content += bytes;
    }
    if (entries.size() > kChunkBytes - kPmglHeaderBytes)
        return false;

    std::string chunk = "PMGL";
    Put32(chunk, static_cast<uint32_t>(kChunkBytes - kPmglHeaderBytes - entries.size()));  // free space at the end
    Put32(chunk, 0);
    Put32(chunk, 0xFFFFFFFFu);  // no previous chunk
    Put32(chunk, 0xFFFFFFFFu);  // no next chunk
    chunk += entries;
    chunk.resize(kChunkBytes, '\0');

    std::string itsp = "ITSP";
    Put32(itsp, 1);           // version
    Put32(itsp, kItspBytes);  // header length
    Put32(itsp, 0x0A);
    Put32(itsp, kChunkBytes);  // chunk size
    Put32(itsp, 2);            // quick-reference density
    Put32(itsp, 1);            // index depth: listing chunks only
    Put32(itsp, 0xFFFFFFFFu);  // no index chunk
    Put32(itsp, 0);            // first listing chunk
    Put32(itsp, 0);            // last listing chunk
    Put32(itsp, 0xFFFFFFFFu);
    Put32(itsp, 1);      // chunks in the directory
    Put32(itsp, 0x409);  // language
    PutGuid(itsp, 0x5D02926Au);
    Put32(itsp, kItspBytes);
    Put32(itsp, 0xFFFFFFFFu);
    Put32(itsp, 0xFFFFFFFFu);
    Put32(itsp, 0xFFFFFFFFu);

    const uint64_t section0Offset = kItsfBytes;
    const uint64_t directoryOffset = section0Offset + kSection0Bytes;
    const uint64_t directoryBytes = kItspBytes + kChunkBytes;
    const uint64_t contentOffset = directoryOffset + directoryBytes;

    std::string out = "ITSF";
    Put32(out, 3);           // version
    Put32(out, kItsfBytes);  // header length
    Put32(out, 1);
    Put32(out, 0);      // time stamp
    Put32(out, 0x409);  // language
    PutGuid(out, 0x7C01FD10u);
    PutGuid(out, 0x7C01FD11u);
    Put64(out, section0Offset);
    Put64(out, kSection0Bytes);
    Put64(out, directoryOffset);
    Put64(out, directoryBytes);
    Put64(out, contentOffset);

    Put32(out, 0x01FE);
    Put32(out, 0);
    Put64(out, contentOffset + content.size());  // file size
    Put32(out, 0);
    Put32(out, 0);

    out += itsp;
    out += chunk;
    out += content;

    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(stream.flush());
}

}  // namespace uitest
