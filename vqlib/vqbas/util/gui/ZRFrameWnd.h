// CZRFrameWnd: the main-frame base of the tool programs. Its window class carries the
// application's instance class name (the single-instance guard records this window), its
// caption is the application's title without the document's name unless ShowDocumentTitle,
// it can show a progress bar in the first pane of its status bar, and it runs one task at a
// time on a worker thread while the menu commands are greyed and the client area shows the
// wait cursor. The worker reports its end with WM_USER_TASKFINISHED; a frame destroyed while a
// task runs sets the task's cancel flag and waits for the worker before its window goes.
// Threads: everything on the UI thread except RunTask, which runs on the worker; the cancel
// flag is the one field both touch. Ownership: as CFrameWnd (deletes itself); the frame owns
// its progress control and worker thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/RangeCtrls.h"

#include <atomic>
#include <cstdint>
#include <thread>

class CZRApp;

#define WM_USER_TASKFINISHED (WM_USER + 20)
// The progress control's identifier inside the status bar.
inline constexpr UINT kZRFrameProgressId = 333;

class CZRFrameWnd : public CFrameWnd {
public:
    // What a task is given: written before the worker starts, then only read by it, except the
    // cancel flag.
    struct TaskContext {
        CZRApp* app = nullptr;
        CZRFrameWnd* frame = nullptr;
        CView* view = nullptr;
        std::thread worker;  // not joinable when no task runs
        void* function = nullptr;
        void* data = nullptr;
        std::atomic<int> cancel{0};  // 1 after CancelTask
    };

    CZRFrameWnd();
    ~CZRFrameWnd() override;

    virtual bool ShowDocumentTitle() { return false; }
    // Resizes without moving, activating or changing the z-order.
    virtual void SetWindowSize(int width, int height);
    // Shows the text in the status bar's first pane and a progress bar beside it (a marquee or
    // 0 to 100); false without a status bar or when the progress window cannot be made.
    virtual bool ShowProgress(const char* text, bool marquee);
    // The string's part after its first line break (all of it without one), with "... " after
    // it when it holds no "." and " " otherwise.
    virtual bool ShowProgress(UINT stringId, bool marquee);
    virtual void HideProgress();
    virtual bool IsProgressVisible();
    // False while no progress is shown.
    virtual bool SetProgressPos(int position);
    virtual void SetBusy() { m_busy = 1; }
    virtual void ClearBusy() { m_busy = 0; }
    virtual bool IsBusy() { return m_busy != 0; }
    // Runs RunTask on a worker; false (nothing changed) while a task runs.
    virtual bool StartTask(void* function, void* data, const char* text, bool marquee);
    virtual bool StartTask(void* function, void* data, UINT stringId, bool marquee);
    virtual bool StartTask(void* function, void* data);
    virtual bool IsTaskRunning() { return m_task.worker.joinable(); }
    virtual void CancelTask() { m_task.cancel.store(1); }
    virtual bool OnTaskStarting(TaskContext& context);
    // The worker's work; the default does nothing and gives 0. It reports to the frame by
    // posting only: a frame being destroyed waits for the worker and answers no sent message.
    virtual int64_t RunTask(TaskContext& context);
    // On the UI thread after the worker ended: progress hidden, worker cleared, not busy.
    virtual void OnTaskFinished(TaskContext& context, WPARAM result, LPARAM resultCopy);

    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    // Also refills the theme colour table for the frame's bars.
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    // A system colour or visual-style change refills the theme colour table.
    BOOL PreTranslateMessage(MSG* msg) override;

    const TaskContext& GetTaskContext() const { return m_task; }
    CProgressCtrl& GetProgressCtrl() { return m_progress; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnDestroy();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg LRESULT OnQueryEndSessionZR(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageStringZR(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTaskFinishedMessage(WPARAM wParam, LPARAM lParam);
    // Sent changes of the system colours or the visual styles refill the theme colour table too.
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnThemeChangedZR(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void EndWorker();

    CProgressCtrl m_progress;
    TaskContext m_task;
    int m_busy = 0;
};
