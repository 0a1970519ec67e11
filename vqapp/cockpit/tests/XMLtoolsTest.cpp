// The program's part of a series start-up document: INI sections written and read back, and the
// access rights taken from the installation's configuration store with each password in its
// stored (hashed) form.
#include "platform/testing/TempDir.h"
#include "vqapp/cockpit/XMLtools.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds series documents with XMLtools, saves them to a temporary directory, and checks both the
// raw XML text and what a second object reads back. Lines go into the section added last, so a
// section has to come before its lines. The rights test also writes to the configuration store,
// which outlives the document, and therefore resets what it changed at the end. The last test
// loads handwritten XML to check which elements count as sections.
class XMLtoolsTest : public ::testing::Test {
protected:
    // The file name is fixed within the test's own directory, so a test can load the same file
    // again after this call, and a second save would replace it.
    std::string Saved(XMLtools& document)
    {
        const std::string path = m_dir / "series.xml";
        EXPECT_TRUE(document.Save(path.c_str()));
        return kvtest::ReadFile(path);
    }

    kvtest::TempDir m_dir;
};

TEST_F(XMLtoolsTest, SectionsAndLinesRoundTrip)
{
    XMLtools document;
    document.AddIniLine("Orphan", "1");  // no section yet: nothing written
    document.AddIniSection("Language");
    document.AddIniLine("Selected", "English");
    document.AddIniLine("Empty", "");
    document.AddIniSection("Communication");
    // Goes in as a number and is read back with GetIniInt below; the other values are texts.
    document.AddIniLine("BaudRate", 57600);
    document.AddIniLine("PortNumber", "COM1");

    const std::string text = Saved(document);
    EXPECT_EQ(text.find("Orphan"), std::string::npos);
    const size_t parameter = text.find("<cockpit_parameter>");
    ASSERT_NE(parameter, std::string::npos) << text;
    // Searching on from one character past the first hit shows that both sections share a single
    // parent element.
    EXPECT_EQ(text.find("<cockpit_parameter>", parameter + 1), std::string::npos);
    const size_t language = text.find("<ini_section name=\"Language\">");
    const size_t communication = text.find("<ini_section name=\"Communication\">");
    ASSERT_NE(language, std::string::npos) << text;
    EXPECT_LT(language, communication);

    // A fresh object, so the values can come only from the saved file.
    XMLtools read;
    ASSERT_TRUE(read.Load((m_dir / "series.xml").c_str()));
    struct Row {
        const char* section;
        const char* key;
        int found;
        const char* value;
    };
    // A key written with an empty value reads back as not found, just like a missing one. Keys are
    // looked up only within the named section, and their letter case counts.
    const Row rows[] = {
        {"Language", "Selected", 1, "English"},
        {"Language", "Empty", 0, ""},
        {"Communication", "PortNumber", 1, "COM1"},
        {"Communication", "Selected", 0, ""},
        {"Missing", "Selected", 0, ""},
        {"Language", "selected", 0, ""},
    };
    for (const Row& row : rows) {
        // Declared inside the loop so that a text found for one row can't pass as the result of
        // the next.
        CString value;
        EXPECT_EQ(read.GetIniString(row.section, row.key, value), row.found) << row.section << "/" << row.key;
        EXPECT_EQ(value, row.value) << row.section << "/" << row.key;
    }
    int number = -1;
    EXPECT_EQ(read.GetIniInt("Communication", "BaudRate", number), 1);
    EXPECT_EQ(number, 57600);
    EXPECT_EQ(read.GetIniInt("Communication", "PortNumber", number), 1);  // not a number: 0, found
    EXPECT_EQ(number, 0);
    // Neither -1 nor 0, so the check below shows that a missing key leaves the caller's variable
    // untouched, unlike a text that isn't a number, which sets it to 0.
    number = 7;
    EXPECT_EQ(read.GetIniInt("Communication", "Missing", number), 0);
    EXPECT_EQ(number, 7);
}

TEST_F(XMLtoolsTest, RightsCarryTheStoredPasswordsNeverThePlainOnes)
{
    {
        // The inner scope ends this object after its Save, so AddRights works from what was stored
        // and not from an object still open here.
        CVQXMLConfig config;
        ASSERT_TRUE(config.Open());
        ASSERT_TRUE(config.SetPassword("expert", "Plain-Secret-1"));
        ASSERT_TRUE(config.SetStartLevelText("12"));
        ASSERT_TRUE(config.Save());
    }
    XMLtools document;
    EXPECT_EQ(document.AddRights(), 1);
    const std::string text = Saved(document);
    EXPECT_EQ(text.find("Plain-Secret-1"), std::string::npos) << text;
    EXPECT_NE(text.find("config=\"12\""), std::string::npos) << text;
    CVQXMLConfig config;
    ASSERT_TRUE(config.Open());
    const CString stored = config.GetStoredPassword("expert");
    // Has to be fatal: searching for an empty text succeeds at any position, and the check for the
    // stored password below would then prove nothing.
    ASSERT_FALSE(stored.IsEmpty());
    const size_t expert = text.find("<expert>");
    ASSERT_NE(expert, std::string::npos) << text;
    // The search starts at the expert element, so an occurrence before it wouldn't count.
    EXPECT_NE(text.find(stored.GetString(), expert), std::string::npos) << text;
    for (const char* level : {"<observer>", "<operator>", "<expert>", "<administrator>"})
        EXPECT_NE(text.find(level), std::string::npos) << level;
    EXPECT_LT(text.find("<observer>"), text.find("<administrator>"));
    // Put back the default start entry for the other tests of the program.
    config.SetStartLevelText("03");
    config.SetPassword("expert", "");
    config.Save();
}

TEST_F(XMLtoolsTest, OnlyChildrenOfTheRootAreSections)
{
    const std::string path = m_dir / "sections.xml";
    // "rights" sits one level deeper, inside module_configuration, and "series" is the root
    // itself; both are present in the file, yet neither may be reported as a section.
    ASSERT_TRUE(kvtest::WriteFile(path, "<?xml version=\"1.0\"?>\n<series><views/><module_configuration><rights/>"
                                        "</module_configuration></series>\n"));
    XMLtools document;
    EXPECT_EQ(document.ContainsElement("views"), 0);  // nothing loaded yet
    ASSERT_TRUE(document.Load(path.c_str()));
    struct Row {
        const char* name;
        int contained;
    };
    const Row rows[] = {{"views", 1}, {"module_configuration", 1}, {"rights", 0}, {"series", 0}, {"functions", 0}};
    for (const Row& row : rows)
        EXPECT_EQ(document.ContainsElement(row.name), row.contained) << row.name;
}

}  // namespace
