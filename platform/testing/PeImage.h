// A small Windows executable image (PE32, one ".rsrc" section) with a version resource, put
// together byte by byte for the tests of the version-resource readers. The translations and
// their strings are the test's; nothing else of the image is meant to run.
// Header-only; values owned by the test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

struct PeTranslation {
    uint16_t language = 0x0409;
    uint16_t codePage = 0x04B0;
    std::vector<std::pair<std::string, std::string>> strings;  // name, ASCII value
};

class PeImageBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    // The version resource alone (VS_VERSIONINFO with the fixed part, one string table per
    // translation and the translation list), as it is stored in the image.
    static Bytes VersionResource(const std::vector<PeTranslation>& translations, uint32_t fileVersionMS = 0x00030002,
                                 uint32_t fileVersionLS = 0x00010000)
    {
        Bytes fixed;
        for (uint32_t value : {0xFEEF04BDu, 0x00010000u, fileVersionMS, fileVersionLS, fileVersionMS, fileVersionLS,
                               0x3Fu, 0u, 0x40004u, 1u, 0u, 0u, 0u})
            Dword(fixed, value);

        std::vector<Bytes> tables;
        Bytes translationList;
        for (const PeTranslation& translation : translations) {
            std::vector<Bytes> strings;
            for (const auto& [name, value] : translation.strings) {
                Bytes text = Utf16(value);
                strings.push_back(Node(name, 1, text, static_cast<uint16_t>(value.size() + 1), {}));
            }
            char key[9];
            std::snprintf(key, sizeof(key), "%04X%04X", translation.language, translation.codePage);
            tables.push_back(Node(key, 1, {}, 0, strings));
            Word(translationList, translation.language);
            Word(translationList, translation.codePage);
        }
        Bytes stringFileInfo = Node("StringFileInfo", 1, {}, 0, tables);
        Bytes var = Node("Translation", 0, translationList, static_cast<uint16_t>(translationList.size()), {});
        Bytes varFileInfo = Node("VarFileInfo", 1, {}, 0, {var});
        return Node("VS_VERSION_INFO", 0, fixed, static_cast<uint16_t>(fixed.size()), {stringFileInfo, varFileInfo});
    }

    // A whole PE32 image whose resource section holds the given version resource (type 16,
    // name 1, language 0x0409). Without a resource the image has no resource section entry.
    static Bytes Image(const Bytes& versionResource, bool pe32Plus = false)
    {
        Bytes image(0x40, 0);
        image[0] = 'M';
        image[1] = 'Z';
        Put32(image, 0x3C, 0x40);
        for (char c : std::string("PE\0\0", 4))
            image.push_back(static_cast<uint8_t>(c));
        // COFF header.
        Word(image, pe32Plus ? 0x8664 : 0x014C);
        Word(image, 1);  // one section
        Dword(image, 0);
        Dword(image, 0);
        Dword(image, 0);
        const uint16_t optionalSize = pe32Plus ? 240 : 224;
        Word(image, optionalSize);
        Word(image, 0x0102);
        // Optional header: magic, then zeros up to the count of data directories.
        const size_t optional = image.size();
        image.resize(optional + optionalSize, 0);
        Put16(image, optional, pe32Plus ? 0x20B : 0x10B);
        const size_t countAt = optional + (pe32Plus ? 108 : 92);
        Put32(image, countAt, 16);
        const uint32_t sectionRva = 0x1000;
        // Section table.
        const size_t section = image.size();
        image.resize(section + 40, 0);
        for (size_t i = 0; i < 5; ++i)
            image[section + i] = static_cast<uint8_t>(".rsrc"[i]);
        image.resize(0x200, 0);

        // Resource tree: type 16 -> name 1 -> language 0x0409 -> data entry -> the resource.
        Bytes tree;
        Directory(tree, 16, 0x80000000u | 0x18);
        Directory(tree, 1, 0x80000000u | 0x30);
        Directory(tree, 0x0409, 0x48);
        Dword(tree, sectionRva + 0x58);
        Dword(tree, static_cast<uint32_t>(versionResource.size()));
        Dword(tree, 0);
        Dword(tree, 0);
        tree.resize(0x58, 0);
        tree.insert(tree.end(), versionResource.begin(), versionResource.end());
        const uint32_t rawSize = static_cast<uint32_t>((tree.size() + 0x1FF) & ~size_t{0x1FF});
        tree.resize(rawSize, 0);

        Put32(image, countAt + 4 + 2 * 8, versionResource.empty() ? 0 : sectionRva);
        Put32(image, countAt + 4 + 2 * 8 + 4, static_cast<uint32_t>(tree.size()));
        Put32(image, section + 8, static_cast<uint32_t>(tree.size()));
        Put32(image, section + 12, sectionRva);
        Put32(image, section + 16, rawSize);
        Put32(image, section + 20, 0x200);
        image.insert(image.end(), tree.begin(), tree.end());
        return image;
    }

    // One node of the version tree: length, value length, type, key, padding, value, padding,
    // children (each starting on a 4-byte boundary).
    static Bytes Node(const std::string& key, uint16_t type, const Bytes& value, uint16_t valueLength,
                      const std::vector<Bytes>& children)
    {
        Bytes node(6, 0);
        Bytes keyBytes = Utf16(key);
        node.insert(node.end(), keyBytes.begin(), keyBytes.end());
        Pad4(node);
        node.insert(node.end(), value.begin(), value.end());
        for (const Bytes& child : children) {
            Pad4(node);
            node.insert(node.end(), child.begin(), child.end());
        }
        Put16(node, 0, static_cast<uint16_t>(node.size()));
        Put16(node, 2, valueLength);
        Put16(node, 4, type);
        return node;
    }

    static Bytes Utf16(const std::string& ascii)
    {
        Bytes bytes;
        for (char c : ascii)
            Word(bytes, static_cast<uint8_t>(c));
        Word(bytes, 0);
        return bytes;
    }
    static void Word(Bytes& bytes, uint16_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    static void Dword(Bytes& bytes, uint32_t value)
    {
        Word(bytes, static_cast<uint16_t>(value));
        Word(bytes, static_cast<uint16_t>(value >> 16));
    }
    static void Put16(Bytes& bytes, size_t at, uint16_t value)
    {
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }
    static void Put32(Bytes& bytes, size_t at, uint32_t value)
    {
        Put16(bytes, at, static_cast<uint16_t>(value));
        Put16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
    }

private:
    static void Pad4(Bytes& bytes)
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    // A resource directory with one id entry.
    static void Directory(Bytes& tree, uint32_t id, uint32_t data)
    {
        for (int i = 0; i < 3; ++i)
            Dword(tree, 0);
        Word(tree, 0);  // named entries
        Word(tree, 1);  // id entries
        Dword(tree, id);
        Dword(tree, data);
    }
};

}  // namespace kvtest
