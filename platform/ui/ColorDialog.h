// CColorDialog: the standard colour dialog. A person chooses in QColorDialog; a test program
// answers it (platform/testing/ui/DialogAnswers.h); without either
// (no display that can interact) the dialog is cancelled and says so on the debug output.
//
// Threads: UI thread. Ownership: the caller's object; no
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
