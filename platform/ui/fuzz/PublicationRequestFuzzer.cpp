// libFuzzer target of the window publication's socket requests: the input is the handles the
// publisher has published, whether its posts succeed, and the bytes a peer sends, arriving in
// pieces of the sizes the input gives. What arrives is read up to the first line end, never past
// the bytes received, or refused when too long without one. A request gets the LIST answer only
// for "LIST", "OK" only when exactly one published window was activated or posted one of the
// carried messages (WM_TIMER with lParam 0), and "ERR" otherwise; the requests the client
// functions write with the same numbers get the same answer and act the same. A line read as a
// window line of the LIST answer is written and read again to the same window.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/platform_fuzz_publication_request-corpus
//   build-asan/fuzz/platform_fuzz_publication_request -max_total_time=300 -dict=build-asan/fuzz/platform_fuzz_publication_request.dict /tmp/platform_fuzz_publication_request-corpus build-asan/fuzz/platform_fuzz_publication_request.seeds
#include "platform/ui/internal/PublicationRequest.h"

#include "platform/core/Messages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::PublishedWindow;
using platform::ui::detail::PublicationRequestReader;

constexpr char kPublicationList[] = "W\t4096\t0\t0\t0\t1\t0,0,10,10\tclass\ttitle\nEND\n";

[[noreturn]] void PublicationMismatch(const char* what, const std::string& line)
{
    std::fprintf(stderr, "publication request: %s in \"%s\"\n", what, line.c_str());
    std::abort();
}

// What one answer did.
struct PublicationEffect {
    enum class Kind { None, Activate, Post } kind = Kind::None;
    uintptr_t handle = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool operator==(const PublicationEffect& other) const
    {
        return kind == other.kind && handle == other.handle && message == other.message && wParam == other.wParam &&
               lParam == other.lParam;
    }
};

class RecordingTarget final : public platform::ui::detail::PublicationRequestTarget {
public:
    std::set<uintptr_t> published;
    bool postsSucceed = true;
    std::vector<PublicationEffect> effects;

    std::string ListAnswer() override { return kPublicationList; }
    bool IsPublished(uintptr_t handle) override { return published.count(handle) != 0; }
    void Activate(uintptr_t handle) override
    {
        PublicationEffect effect;
        effect.kind = PublicationEffect::Kind::Activate;
        effect.handle = handle;
        effects.push_back(effect);
    }
    bool Post(uintptr_t handle, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        effects.push_back(PublicationEffect{PublicationEffect::Kind::Post, handle, message, wParam, lParam});
        return postsSucceed;
    }
};

bool IsCarried(UINT message)
{
    return message == WM_TIMER || message == WM_SYSCOMMAND || message == WM_CLOSE;
}

// Answers a line and checks the answer against what it did; gives what it did.
PublicationEffect AnswerAndCheck(RecordingTarget& target, const std::string& line)
{
    target.effects.clear();
    const std::string answer = platform::ui::detail::AnswerPublicationRequest(line, target);
    if (answer == kPublicationList) {
        if (line != "LIST" || !target.effects.empty())
            PublicationMismatch("the window list for another request", line);
        return {};
    }
    if (answer != "OK\n" && answer != "ERR\n")
        PublicationMismatch("an answer other than OK, ERR or the list", line);
    if (target.effects.size() > 1)
        PublicationMismatch("more than one action for one request", line);
    if (target.effects.empty()) {
        if (answer == "OK\n")
            PublicationMismatch("OK without an action", line);
        return {};
    }
    const PublicationEffect effect = target.effects.front();
    if (target.published.count(effect.handle) == 0)
        PublicationMismatch("an action on a window that is not published", line);
    if (effect.kind == PublicationEffect::Kind::Activate) {
        if (answer != "OK\n" || line.rfind("ACTIVATE\t", 0) != 0)
            PublicationMismatch("an activation not answered OK or not asked for", line);
        return effect;
    }
    if (line.rfind("POST\t", 0) != 0 || !IsCarried(effect.message))
        PublicationMismatch("a post not asked for, or of a message that is not carried", line);
    if (effect.message == WM_TIMER && effect.lParam != 0)
        PublicationMismatch("a timer word posted with an lParam from outside", line);
    if ((answer == "OK\n") != target.postsSucceed)
        PublicationMismatch("a post answered other than it went", line);
    return effect;
}

// Reads the input from the front; past its end every read gives zeros.
class PublicationInput {
public:
    PublicationInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t Take(size_t bytes)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < bytes; ++i)
            value = (value << 8) | (m_at < m_size ? m_data[m_at++] : 0u);
        return value;
    }
    size_t At() const { return std::min(m_at, m_size); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void CheckWindowLine(const std::string& line)
{
    PublishedWindow window;
    if (!platform::ui::detail::ParsePublishedWindowLine(line, 7, window))
        return;
    std::string written = platform::ui::detail::FormatPublishedWindowLine(window);
    if (written.empty() || written.back() != '\n' || written.find('\n') != written.size() - 1)
        PublicationMismatch("a window line written with other than one line end", line);
    written.pop_back();
    PublishedWindow again;
    if (!platform::ui::detail::ParsePublishedWindowLine(written, 7, again))
        PublicationMismatch("a written window line that does not read", written);
    // Carriage returns of the texts are written as blanks, as tabs and line feeds are.
    std::replace(window.className.begin(), window.className.end(), '\r', ' ');
    std::replace(window.title.begin(), window.title.end(), '\r', ' ');
    if (again.processId != window.processId || again.handle != window.handle || again.style != window.style ||
        again.exStyle != window.exStyle || again.visible != window.visible || again.iconic != window.iconic ||
        again.foreground != window.foreground || again.activatedMs != window.activatedMs ||
        again.rect.left != window.rect.left || again.rect.top != window.rect.top ||
        again.rect.right != window.rect.right || again.rect.bottom != window.rect.bottom ||
        again.className != window.className || again.title != window.title)
        PublicationMismatch("a window line that reads back as another window", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PublicationInput input(data, size);
    RecordingTarget target;
    const uint64_t setup = input.Take(1);
    target.postsSucceed = (setup & 0x80u) == 0;
    for (uint64_t i = 0; i < setup % 4; ++i)
        target.published.insert(static_cast<uintptr_t>(0x1000 + input.Take(1)));
    const size_t piece = 1 + static_cast<size_t>(input.Take(1));

    // The peer's bytes, each piece in a buffer of its own size so that a read beyond it is caught.
    const size_t streamStart = input.At();
    const std::string stream(reinterpret_cast<const char*>(data) + streamStart, size - streamStart);
    PublicationRequestReader reader;
    size_t given = 0;
    while (given < stream.size() && reader.GetState() == PublicationRequestReader::State::Incomplete) {
        const size_t count = std::min(piece, stream.size() - given);
        const std::unique_ptr<char[]> bytes(new char[count]);
        std::memcpy(bytes.get(), stream.data() + given, count);
        reader.Add(bytes.get(), count);
        given += count;
    }
    const size_t lineEnd = stream.find('\n');
    switch (reader.GetState()) {
    case PublicationRequestReader::State::Complete:
        if (lineEnd == std::string::npos || lineEnd >= given || reader.Line() != stream.substr(0, lineEnd))
            PublicationMismatch("a request other than the bytes before the first line end", reader.Line());
        if (lineEnd > platform::ui::detail::kMaxPublicationRequestBytes + piece)
            PublicationMismatch("a request read on far beyond the bound", reader.Line());
        break;
    case PublicationRequestReader::State::Refused:
        if ((lineEnd != std::string::npos && lineEnd < given) ||
            given <= platform::ui::detail::kMaxPublicationRequestBytes)
            PublicationMismatch("a request refused that ended in time", stream.substr(0, given));
        return 0;
    case PublicationRequestReader::State::Incomplete:
        if (lineEnd != std::string::npos || stream.size() > platform::ui::detail::kMaxPublicationRequestBytes)
            PublicationMismatch("a request neither read nor refused", stream);
        return 0;
    }

    const std::string& line = reader.Line();
    const PublicationEffect effect = AnswerAndCheck(target, line);
    // The same numbers written as the client functions write them act the same.
    if (effect.kind == PublicationEffect::Kind::Activate &&
        !(AnswerAndCheck(target, "ACTIVATE\t" + std::to_string(effect.handle)) == effect))
        PublicationMismatch("the client's form of an activation acts otherwise", line);
    if (effect.kind == PublicationEffect::Kind::Post) {
        const std::string client = "POST\t" + std::to_string(effect.handle) + "\t" + std::to_string(effect.message) +
                                   "\t" + std::to_string(static_cast<unsigned long long>(effect.wParam)) + "\t" +
                                   std::to_string(static_cast<unsigned long long>(effect.lParam));
        if (!(AnswerAndCheck(target, client) == effect))
            PublicationMismatch("the client's form of a post acts otherwise", line);
    }
    // Requests in the client's form from the numbers at the end of the input: a published window
    // and a carried message are always acted on.
    const uint64_t handle = 0x1000 + (size > 0 ? data[size - 1] : 0);
    const UINT messages[] = {WM_TIMER, WM_SYSCOMMAND, WM_CLOSE, WM_KEYDOWN};
    const UINT message = messages[size > 1 ? data[size - 2] % 4 : 0];
    const std::string post = "POST\t" + std::to_string(handle) + "\t" + std::to_string(message) + "\t" +
                             std::to_string(size) + "\t" + std::to_string(size * 3);
    const bool acted = AnswerAndCheck(target, post).kind == PublicationEffect::Kind::Post;
    if (acted != (target.published.count(handle) != 0 && IsCarried(message)))
        PublicationMismatch("a post in the client's form acted on otherwise than its window and message say", post);
    const bool activated =
        AnswerAndCheck(target, "ACTIVATE\t" + std::to_string(handle)).kind == PublicationEffect::Kind::Activate;
    if (activated != (target.published.count(handle) != 0))
        PublicationMismatch("an activation in the client's form acted on otherwise than its window says", post);

    CheckWindowLine(line);
    return 0;
}
