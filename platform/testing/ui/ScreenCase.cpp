/*
 * Runs a window test in a second process of the same program, on an offscreen screen of a chosen
 * size. RunScreenCase writes the screen file, starts the child with the case's name in its
 * environment and judges its exit code and output. In the child, RegisterScreenCase compares that
 * name and registers only the matching case. Both calls must therefore give the same suite and
 * name.
 */
#include "platform/testing/ui/ScreenCase.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

namespace kvtest::ui {

namespace {

// Names the case a child was started for ("suite.name").
constexpr const char* kScreenCaseVariable = "KV_SCREEN_CASE";

class ScreenCaseTest : public ::testing::Test {
public:
    explicit ScreenCaseTest(std::function<void()> body) : m_body(std::move(body)) {}
    void TestBody() override { m_body(); }

private:
    std::function<void()> m_body;
};

}  // namespace

bool RegisterScreenCase(const char* suite, const char* name, std::function<void()> body)
{
    const char* wanted = std::getenv(kScreenCaseVariable);
    // The null test comes first, as a std::string may not be compared with a null pointer.
    if (wanted == nullptr || std::string(suite) + "." + name != wanted)
        return true;
    ::testing::RegisterTest(suite, name, nullptr, nullptr, __FILE__, __LINE__,
                            [body = std::move(body)]() -> ::testing::Test* { return new ScreenCaseTest(body); });
    return true;
}

::testing::AssertionResult RunScreenCase(const char* suite, const char* name, int width, int height)
{
    // Declared before the child, so the folder with its screen and output files is removed only
    // after the child object is gone.
    const TempDir folder;
    const std::string config = folder / "screen.json";
    const std::string screen =
        "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " + std::to_string(width) +
        ", \"height\": " + std::to_string(height) + ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
    if (!WriteFile(config, screen))
        return ::testing::AssertionFailure() << "the screen file could not be written";
    const std::string test = std::string(suite) + "." + name;
    const std::string output = folder / "output.txt";
    ChildProcess child(
        ProgramRun{{std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + test},
                   {"QT_QPA_PLATFORM=offscreen:configfile=" + config, std::string(kScreenCaseVariable) + "=" + test},
                   output});
    if (!child.Started())
        return ::testing::AssertionFailure() << "the child could not be started";
    const int code = child.Wait(kWorkBoundMs);
    const std::string text = ReadFile(output);
    // Exit code 0 alone proves little: a filter that matches no test, or a skipped case, can also
    // end with 0. The passed line shows that the one case really ran.
    if (code != 0 || text.find("[  PASSED  ] 1 test") == std::string::npos)
        return ::testing::AssertionFailure()
               << test << " on " << width << " x " << height << " (exit " << code << "):\n"
               << text;
    return ::testing::AssertionSuccess();
}

}  // namespace kvtest::ui
