// CColorDialog: the standard colour dialog. A person chooses in QColorDialog; a test or an
// unattended run answers through the hook (platform::ScopedColorDialogAnswer); without either
// (no display that can interact) the dialog is cancelled and says so on the debug output.
//
// Threads: UI thread (the hook may be set from any thread). Ownership: the caller's object; no
// window outlives DoModal.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <memory>
#include <vector>

// Flags of the dialog (accepted, only CC_RGBINIT has an effect: start with the given colour).
#define CC_RGBINIT 0x00000001u
#define CC_FULLOPEN 0x00000002u
#define CC_PREVENTFULLOPEN 0x00000004u
#define CC_ANYCOLOR 0x00000100u

namespace platform {

struct ColorDialogRequest {
    HWND owner = nullptr;
    COLORREF initial = 0;  // 0x00BBGGRR
};

// IDOK with a colour, or IDCANCEL.
struct ColorDialogAnswer {
    int result = IDCANCEL;
    COLORREF color = 0;

    static ColorDialogAnswer Choose(COLORREF chosen) { return ColorDialogAnswer{IDOK, chosen}; }
    static ColorDialogAnswer Cancel() { return ColorDialogAnswer{}; }
};

using ColorDialogHandler = std::function<ColorDialogAnswer(const ColorDialogRequest& request)>;

// Returns the previous hook; an empty hook removes it.
PLATFORM_API ColorDialogHandler SetColorDialogHook(ColorDialogHandler hook);

// For tests: answers every colour dialog while alive (in turn; dialogs after the last answer are
// cancelled) and records each request; the previous hook comes back on destruction.
class PLATFORM_API ScopedColorDialogAnswer {
public:
    explicit ScopedColorDialogAnswer(std::vector<ColorDialogAnswer> answers);
    ~ScopedColorDialogAnswer();
    ScopedColorDialogAnswer(const ScopedColorDialogAnswer&) = delete;
    ScopedColorDialogAnswer& operator=(const ScopedColorDialogAnswer&) = delete;

    std::vector<ColorDialogRequest> Requests() const;
    size_t Count() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    ColorDialogHandler m_previous;
};

}  // namespace platform

class PLATFORM_API CColorDialog : public CDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    ~CColorDialog() override;

    // IDOK when a colour was chosen, else IDCANCEL.
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_color; }

private:
    COLORREF m_color;
    DWORD m_flags;
};
