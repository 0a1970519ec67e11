#include "platform/opc/internal/Channel.h"

#include "platform/com/Variant.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/Messages.h"
#include "platform/core/Window.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::opc {

namespace {

constexpr UINT kDeliverMessage = WM_APP + 0x4F;
const char kRouteClass[] = "KvOpcCallbackRoute";

LRESULT CALLBACK ChannelRouteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDeliverMessage) {
        if (auto* route = reinterpret_cast<CallbackRoute*>(GetWindowLongPtr(window, GWLP_USERDATA))) route->Deliver();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

bool ChannelRegisterRouteClass() {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = ChannelRouteProc;
        wc.lpszClassName = kRouteClass;
        return RegisterClass(&wc) != 0;
    }();
    return registered;
}

bool ChannelReadAll(int fd, char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

CallbackRecord::~CallbackRecord() { Clear(); }

void CallbackRecord::Clear() {
    for (VARIANT& v : values) VariantClear(&v);
    clients.clear();
    values.clear();
    qualities.clear();
    times.clear();
    errors.clear();
}

namespace {
constexpr size_t kKeptRecords = 4;
}  // namespace

CallbackRoute::CallbackRoute(OPC_IF::IOPCDataCallback* sink) : m_sink(sink) {
    if (m_sink != nullptr) m_sink->AddRef();
    if (!ChannelRegisterRouteClass()) return;
    m_window = CreateWindowEx(0, kRouteClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (m_window != nullptr) SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CallbackRoute::~CallbackRoute() { Close(); }

void CallbackRoute::Push(std::unique_ptr<CallbackRecord> record) {
    bool wake = false;
    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_window == nullptr) return;
        wake = m_queue.empty();
        window = m_window;
        m_queue.push_back(std::move(record));
    }
    if (wake) PostMessage(window, kDeliverMessage, 0, 0);
}

std::unique_ptr<CallbackRecord> CallbackRoute::TakeRecord() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_delivered.empty()) return std::make_unique<CallbackRecord>();
    std::unique_ptr<CallbackRecord> record = std::move(m_delivered.back());
    m_delivered.pop_back();
    return record;
}

void CallbackRoute::Deliver() {
    for (;;) {
        std::unique_ptr<CallbackRecord> record;
        OPC_IF::IOPCDataCallback* sink = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty() || m_sink == nullptr) return;
            record = std::move(m_queue.front());
            m_queue.pop_front();
            sink = m_sink;
        }
        sink->AddRef();   // the sink may unadvise from inside the call
        CallbackRecord& r = *record;
        const DWORD count = static_cast<DWORD>(r.clients.size());
        if (r.kind == wire::CallbackKind::ReadComplete) {
            sink->OnReadComplete(r.transaction, r.group, r.masterQuality, r.masterError, count, r.clients.data(),
                                 r.values.data(), r.qualities.data(), r.times.data(), r.errors.data());
        } else {
            sink->OnDataChange(r.transaction, r.group, r.masterQuality, r.masterError, count, r.clients.data(),
                               r.values.data(), r.qualities.data(), r.times.data(), r.errors.data());
        }
        sink->Release();
        record->Clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_delivered.size() < kKeptRecords) m_delivered.push_back(std::move(record));
    }
}

void CallbackRoute::Close() {
    HWND window = nullptr;
    OPC_IF::IOPCDataCallback* sink = nullptr;
    std::deque<std::unique_ptr<CallbackRecord>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        window = std::exchange(m_window, nullptr);
        sink = std::exchange(m_sink, nullptr);
        dropped.swap(m_queue);
    }
    if (window != nullptr) DestroyWindow(window);
    if (sink != nullptr) sink->Release();
}

std::shared_ptr<Channel> Channel::Connect(const std::string& socketPath) {
    sockaddr_un address{};
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) return nullptr;
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return nullptr;
    }
    // A host that stops reading must not hold a caller longer than a call may take.
    timeval bound{kCallTimeoutMs / 1000, (kCallTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
    std::shared_ptr<Channel> channel(new Channel(fd));
    channel->m_reader = std::thread([raw = channel.get()] { raw->ReadLoop(); });
    return channel;
}

Channel::Channel(int fd) : m_fd(fd) {}

Channel::~Channel() {
    Break();
    if (m_reader.joinable()) m_reader.join();
    ::close(m_fd);
}

bool Channel::IsBroken() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_broken;
}

void Channel::Break() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_broken) return;
        m_broken = true;
    }
    ::shutdown(m_fd, SHUT_RDWR);
    m_answered.notify_all();
}

HRESULT Channel::Call(uint32_t object, wire::Method method, const std::function<void(wire::Writer&)>& arguments,
                      const std::function<void(wire::Reader&)>& result) {
    uint32_t sequence = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_broken) return RPC_E_DISCONNECTED;
        sequence = m_nextSequence++;
        if (m_nextSequence == 0) m_nextSequence = 1;
    }
    wire::Writer writer;
    writer.Begin(wire::Kind::Call, sequence);
    writer.U32(object);
    writer.U16(static_cast<uint16_t>(method));
    if (arguments) arguments(writer);
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        if (!wire::SendAll(m_fd, writer.Finish())) {
            Break();
            return RPC_E_DISCONNECTED;
        }
    }
    std::string answer;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool came = m_answered.wait_for(lock, std::chrono::milliseconds(kCallTimeoutMs), [&] {
            return m_broken || m_answers.count(sequence) != 0;
        });
        const auto it = m_answers.find(sequence);
        if (it == m_answers.end()) {
            lock.unlock();
            if (!came) {
                OutputDebugStringA("OPC call timed out; the connection is given up\n");
                Break();
                return RPC_E_TIMEOUT;
            }
            return RPC_E_DISCONNECTED;
        }
        answer = std::move(it->second);
        m_answers.erase(it);
    }
    wire::Reader reader(answer.data(), answer.size());
    const HRESULT hr = reader.I32();
    if (SUCCEEDED(hr) && result) result(reader);
    return reader.Ok() ? hr : E_FAIL;
}

void Channel::Notify(uint32_t object, wire::Method method, const std::function<void(wire::Writer&)>& arguments) {
    if (IsBroken()) return;
    wire::Writer writer;
    writer.Begin(wire::Kind::Call, 0);
    writer.U32(object);
    writer.U16(static_cast<uint16_t>(method));
    if (arguments) arguments(writer);
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (!wire::SendAll(m_fd, writer.Finish())) Break();
}

void Channel::SetRoute(uint32_t group, std::shared_ptr<CallbackRoute> route) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[group] = std::move(route);
}

void Channel::DropRoute(uint32_t group) {
    std::shared_ptr<CallbackRoute> route;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_routes.find(group);
        if (it == m_routes.end()) return;
        route = std::move(it->second);
        m_routes.erase(it);
    }
}

void Channel::ReadLoop() {
    std::string body;
    for (;;) {
        char length[4];
        if (!ChannelReadAll(m_fd, length, sizeof(length))) break;
        uint32_t size = 0;
        std::memcpy(&size, length, sizeof(size));
        if (size < wire::kHeaderSize - 4 || size > wire::kMaxFrame) break;
        body.resize(size);
        if (!ChannelReadAll(m_fd, body.data(), size)) break;
        wire::Reader header(body.data(), body.size());
        const auto kind = static_cast<wire::Kind>(header.U8());
        const uint32_t sequence = header.U32();
        if (kind == wire::Kind::Result) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_answers[sequence] = body.substr(wire::kHeaderSize - 4);
            m_answered.notify_all();
        } else if (kind == wire::Kind::Callback) {
            wire::Reader reader(body.data() + (wire::kHeaderSize - 4), body.size() - (wire::kHeaderSize - 4));
            OnCallback(reader);
        } else {
            break;
        }
    }
    Break();
}

void Channel::OnCallback(wire::Reader& reader) {
    const uint32_t groupObject = reader.U32();
    std::shared_ptr<CallbackRoute> route;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_routes.find(groupObject);
        if (it != m_routes.end()) route = it->second;
    }
    if (!route) return;   // nobody advised (any more): the frame is dropped
    std::unique_ptr<CallbackRecord> record = route->TakeRecord();
    record->kind = static_cast<wire::CallbackKind>(reader.U8());
    record->transaction = reader.U32();
    record->group = reader.U32();
    record->masterQuality = reader.I32();
    record->masterError = reader.I32();
    const uint32_t count = reader.U32();
    if (!reader.Ok() || count > wire::kMaxFrame / 16) return;
    record->clients.resize(count);
    record->values.resize(count);
    record->qualities.resize(count);
    record->times.resize(count);
    record->errors.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        VariantInit(&record->values[i]);
        record->clients[i] = reader.U32();
        reader.Variant(&record->values[i]);
        record->qualities[i] = reader.U16();
        record->times[i] = reader.Time();
        record->errors[i] = reader.I32();
    }
    if (!reader.Ok()) return;
    route->Push(std::move(record));
}

}  // namespace platform::opc
