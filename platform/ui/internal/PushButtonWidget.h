// PushButtonWidget: the Qt widget of a push button (private to libplatform_ui). It paints as
// QPushButton does, except that a text-only button with BS_MULTILINE wraps its text inside the
// button: at word boundaries, and within a word only where the word is wider than the button;
// placed by the button's alignment styles (BS_LEFT/BS_RIGHT/BS_CENTER, BS_TOP/BS_BOTTOM/
// BS_VCENTER; centred when none is given). Lines that do not fit the height are cut off.
// UI thread; owned by the button's host like every control widget.
#pragma once

#include "platform/core/Types.h"

#include <QPushButton>
#include <QString>

namespace platform::ui::detail {

class PushButtonWidget : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Takes the button style bits that change the painting (BS_MULTILINE and the alignments).
    void SetButtonStyle(DWORD style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DWORD m_style = 0;
};

}  // namespace platform::ui::detail
