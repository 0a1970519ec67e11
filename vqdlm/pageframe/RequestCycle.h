// CRequestCycle: the load sequence of a settings page as tables. Each link of the cycle waits in
// its step for an answer (a command and sub-code, or any answer of a command, or any answer at
// all), sends the next request and moves to its next step; each tick of the page's request timer
// sends the request of the current step again, until the cycle has reached its last step. Steps
// with work of their own (taking a set number out of an answer) stay with the page, which reads
// Step() and moves on with SetStep(). The cycle takes its next step before it sends, so a
// request the page makes itself may move the cycle on again.
// A link may ask for a least delivered length of the answer, and a request may carry a second
// byte: a fixed number, or one the page fills in when it sends (kPageArgument).
// Thread: the page's UI thread. Owned by the page window (a member); sends through the page's
// function, which the page keeps valid for the life of the cycle.
#pragma once

#include <functional>
#include <vector>

namespace PageFrame {

class CRequestCycle {
public:
    static constexpr int kAny = -1;           // any command or any sub-code
    static constexpr int kNone = -1;          // a link or repeat that sends nothing
    static constexpr int kNoSubCode = -1;     // a request without data bytes (the page's send function sends it)
    static constexpr int kNoArgument = -1;    // a request of the sub-code alone
    static constexpr int kPageArgument = -2;  // the page's send function fills the second byte in
    // A repeat's request that the page makes itself: its send function gets kPageRequest as the
    // command and the repeat's sub-code as the page's number of the request.
    static constexpr int kPageRequest = -3;

    struct Link {
        int step;         // the step it leaves
        int command;      // the answer's command, or kAny
        int subCode;      // the answer's sub-code (without bit 7), or kAny
        int sendCommand;  // the request sent, or kNone
        int sendSubCode;
        int next;                        // the step it moves to
        int minimumLength = 0;           // the answer's least delivered length (bytes)
        int sendArgument = kNoArgument;  // the request's second byte, or kNoArgument / kPageArgument
    };
    struct Repeat {
        int step;         // in this step, on a tick of the request timer
        int sendCommand;  // the request sent again, or kNone
        int sendSubCode;
        int next;  // the step afterwards (usually `step`)
        int sendArgument = kNoArgument;
    };
    using SendFunction = std::function<void(int command, int subCode)>;
    // Gets the second byte (a number, kPageArgument) or kNoArgument.
    using ArgumentSendFunction = std::function<void(int command, int subCode, int argument)>;

    // The configuration records of the settings pages, chained on any answer of `command`: steps
    // 6, 7, 8, 5, 10, 11, 12 and 9 ask for records 2, 3, 0, 5, 6, 7, 4 and 9 and move on through
    // 7, 8, 5, 10, 11, 12, 9 to `identification`, which asks for record 8 and moves on to `last`.
    static void AppendConfigurationChain(std::vector<Link>& links, int command, int identification, int last);
    // Their repeats in steps 6 to 12: record step - 5 again.
    static void AppendConfigurationRepeats(std::vector<Repeat>& repeats, int command);

    CRequestCycle(int first, int complete, std::vector<Link> links, std::vector<Repeat> repeats, SendFunction send);
    CRequestCycle(int first, int complete, std::vector<Link> links, std::vector<Repeat> repeats,
                  ArgumentSendFunction send);

    int Step() const { return m_step; }
    void SetStep(int step) { m_step = step; }
    bool IsComplete() const { return m_step == m_complete; }
    // An answer of `length` delivered bytes: follows the first link of the current step that it
    // matches; false when none does.
    bool Advance(int command, int subCode, int length = kUnknownLength);
    // The current step's request (the one its timer tick repeats), without moving on: the first
    // request of a cycle.
    void SendCurrent() const;
    // A tick of the request timer: the current step's request again; false once the cycle is
    // complete (the page then stops its timer).
    bool RepeatRequest();

private:
    static constexpr int kUnknownLength = 0x7FFFFFFF;  // an answer that meets every least length

    void Send(int command, int subCode, int argument) const;

    int m_step;
    const int m_complete;
    const std::vector<Link> m_links;
    const std::vector<Repeat> m_repeats;
    const ArgumentSendFunction m_send;
};

}  // namespace PageFrame
