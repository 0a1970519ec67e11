// CColorDialog: the answer from the test hook or a person (QColorDialog).
#include "platform/ui/ColorDialog.h"

#include "platform/core/DebugOutput.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/WindowHost.h"

#include <QColor>
#include <QColorDialog>

#include <mutex>

namespace {

std::mutex g_colorHookLock;
platform::ColorDialogHandler g_colorHook;

platform::ColorDialogHandler InstalledColorHook()
{
    std::lock_guard<std::mutex> lock(g_colorHookLock);
    return g_colorHook;
}

platform::ColorDialogAnswer AskPerson(const platform::ColorDialogRequest& request)
{
    auto* host = platform::ui::detail::WindowHost::Of(request.owner);
    QWidget* parent = host && host->Widget() ? host->Widget()->window() : nullptr;
    const QColor initial(GetRValue(request.initial), GetGValue(request.initial), GetBValue(request.initial));
    const QColor chosen = QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return platform::ColorDialogAnswer::Cancel();
    return platform::ColorDialogAnswer::Choose(RGB(chosen.red(), chosen.green(), chosen.blue()));
}

}  // namespace

namespace platform {

ColorDialogHandler SetColorDialogHook(ColorDialogHandler hook)
{
    std::lock_guard<std::mutex> lock(g_colorHookLock);
    ColorDialogHandler previous = std::move(g_colorHook);
    g_colorHook = std::move(hook);
    return previous;
}

struct ScopedColorDialogAnswer::State {
    mutable std::mutex lock;
    std::vector<ColorDialogAnswer> answers;
    size_t next = 0;
    std::vector<ColorDialogRequest> requests;
};

ScopedColorDialogAnswer::ScopedColorDialogAnswer(std::vector<ColorDialogAnswer> answers)
    : m_state(std::make_shared<State>())
{
    m_state->answers = std::move(answers);
    std::shared_ptr<State> state = m_state;
    m_previous = SetColorDialogHook([state](const ColorDialogRequest& request) {
        std::lock_guard<std::mutex> lock(state->lock);
        state->requests.push_back(request);
        if (state->next < state->answers.size())
            return state->answers[state->next++];
        return ColorDialogAnswer::Cancel();
    });
}

ScopedColorDialogAnswer::~ScopedColorDialogAnswer()
{
    SetColorDialogHook(std::move(m_previous));
}

std::vector<ColorDialogRequest> ScopedColorDialogAnswer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->requests;
}

size_t ScopedColorDialogAnswer::Count() const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->requests.size();
}

}  // namespace platform

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : CDialog(0, parent), m_color(initial), m_flags(flags)
{
}

CColorDialog::~CColorDialog() = default;

INT_PTR CColorDialog::DoModal()
{
    platform::ColorDialogRequest request;
    request.owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    request.initial = (m_flags & CC_RGBINIT) != 0 ? m_color : 0;
    platform::ColorDialogAnswer answer;
    if (const platform::ColorDialogHandler hook = InstalledColorHook()) {
        answer = hook(request);
    } else if (platform::ui::detail::IsUiThread() && platform::IsUiInteractive()) {
        answer = AskPerson(request);
    } else {
        OutputDebugStringA("Colour dialog cancelled (the display cannot interact)\n");
    }
    if (answer.result != IDOK)
        return IDCANCEL;
    m_color = answer.color;
    return IDOK;
}
