// CColorDialog: the answer from the test hook or a person (QColorDialog).
#include "platform/ui/ColorDialog.h"

#include "platform/ui/DialogTestSeams.h"

#include "platform/core/DebugOutput.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/WindowHost.h"

#include <QColor>
#include <QColorDialog>

#include <mutex>

namespace {

// Runs the modal Qt dialog over the owner's top-level window, or without a parent when the owner
// has no host widget. Closing it without a choice yields an invalid QColor, which becomes Cancel.
platform::ColorDialogAnswer AskPerson(const platform::ColorDialogRequest& request)
{
    auto* host = platform::ui::detail::WindowHost::Of(request.owner);
    QWidget* parent = host && host->Widget() ? host->Widget()->window() : nullptr;
    // The channels are split because COLORREF keeps red in the low byte: 0x000000FF becomes
    // QColor(255, 0, 0).
    const QColor initial(GetRValue(request.initial), GetGValue(request.initial), GetBValue(request.initial));
    const QColor chosen = QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return platform::ColorDialogAnswer::Cancel();
    return platform::ColorDialogAnswer::Choose(RGB(chosen.red(), chosen.green(), chosen.blue()));
}

}  // namespace

namespace platform {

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
    // Without CC_RGBINIT the dialog starts on black, though m_color still holds the constructor's
    // colour.
    request.initial = (m_flags & CC_RGBINIT) != 0 ? m_color : 0;
    // Starts as IDCANCEL, so the branch that only logs ends as a cancel.
    platform::ColorDialogAnswer answer;
    // The hook comes first, so a test gets its answer even off the UI thread.
    if (const platform::ColorDialogHandler hook = platform::TestSeamHandler(&platform::InstalledColorDialogAnswerer)) {
        answer = hook(request);
    } else if (platform::ui::detail::IsUiThread() && platform::IsUiInteractive()) {
        answer = AskPerson(request);
    } else {
        OutputDebugStringA("Colour dialog cancelled (the display cannot interact)\n");
    }
    // Leaves m_color alone, so GetColor still gives the earlier colour after a cancel.
    if (answer.result != IDOK)
        return IDCANCEL;
    m_color = answer.color;
    return IDOK;
}
