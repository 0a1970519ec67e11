// CSendBatch: gathers the frames a thread sends to its TCP peers and COM ports while it handles
// one piece of received data, so that each peer or port gets them with one write instead of one
// write per frame. While a batch is open on the thread, a transport only queues what it is
// given and enlists itself; when the outermost batch ends, every enlisted transport writes its
// queue.
// What a peer receives, and in which order, is the same as without the batch.
//
// Thread: a batch and its members belong to the thread that opened it (thread-local state).
// Owned by the scope that opens it (RAII); members withdraw themselves when they go away.
#pragma once

class CSendBatch {
public:
    // A transport that takes part in batches.
    class CMember {
    public:
        // The outermost batch ended: write what was queued.
        virtual void OnBatchClosed() = 0;

    protected:
        ~CMember() = default;

    private:
        friend class CSendBatch;
        bool m_bEnlisted = false;  // in the open batch's list (asked for every frame)
    };

    CSendBatch();
    ~CSendBatch();
    CSendBatch(const CSendBatch&) = delete;
    CSendBatch& operator=(const CSendBatch&) = delete;

    // Whether a batch is open on the calling thread (asked for every frame sent).
    static bool IsOpen() { return t_depth > 0; }
    // Adds a member to the open batch (no effect when it is enlisted already).
    static void Enlist(CMember* member)
    {
        if (!member->m_bEnlisted)
            Add(member);
    }
    // Takes a member out of the open batch (no effect when it is not enlisted).
    static void Withdraw(CMember* member);

private:
    static void Add(CMember* member);

    static inline thread_local int t_depth = 0;  // batches open on the thread
};
