// The extended combo box: the CBEM_* messages of the combo box host (items with pictures of a
// lent image list, item data, the edit-changed state), CBEN_ENDEDIT, and the class CComboBoxEx.
#include "platform/ui/ComboBox.h"
#include "platform/ui/internal/ControlHost.h"
#include "platform/ui/internal/ImageDrawing.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace platform::ui::detail {

namespace {

// The indexes are kept beside the drawn icon so that RefreshExtendedIcons can redraw each item
// when another image list is lent.
constexpr int kComboExImageRole = Qt::UserRole + 2;          // picture index, -1 none
constexpr int kComboExSelectedImageRole = Qt::UserRole + 3;  // picture index when selected

// Draws one picture into a pixmap of the list's picture size. A negative index, an empty size or a
// failed drawing gives a null icon, so the item simply shows no picture.
QIcon ComboExIcon(HIMAGELIST list, int index)
{
    const QSize size = ImageListPictureSize(list);
    if (index < 0 || size.isEmpty())
        return {};
    QPixmap pixmap(size);
    // A new QPixmap has undefined contents; clearing it keeps the parts the picture does not paint
    // see-through.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to QIcon; a pixmap must not
        // be copied while it is still being painted.
        QPainter painter(&pixmap);
        if (!DrawImageListPicture(painter, list, index, QPoint(0, 0), ILD_NORMAL))
            return {};
    }
    return QIcon(pixmap);
}

}  // namespace

// Sets m_extended, without which EndExtendedEdit returns at once, then lets the plain combo box
// build the widget. A box without an edit field gets no Return connection. The lambda holds this
// host, so the host must stay alive as long as the field can emit.
QWidget* ComboExHost::MakeWidget(QWidget* parent)
{
    m_extended = true;
    QWidget* widget = ComboHost::MakeWidget(parent);
    if (QLineEdit* edit = m_combo ? m_combo->lineEdit() : nullptr)
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] { EndExtendedEdit(CBENF_RETURN); });
    return widget;
}

// Rebuilds the item icons from the stored indexes after the image list changes. An empty picture
// size leaves the widget's icon size as it was, and the items then get null icons.
void ComboHost::RefreshExtendedIcons()
{
    if (!m_combo)
        return;
    const QSize size = ImageListPictureSize(m_images);
    if (!size.isEmpty())
        m_combo->setIconSize(size);
    for (int i = 0; i < m_combo->count(); ++i) {
        const QVariant image = m_combo->itemData(i, kComboExImageRole);
        // An item without a stored index must map to -1 explicitly, since toInt() on an invalid
        // QVariant gives 0 and would show the first picture.
        m_combo->setItemIcon(i, ComboExIcon(m_images, image.isValid() ? image.toInt() : -1));
    }
}

// Reports the end of an edit to the parent, but only when the field changed since the last report;
// fChanged is therefore TRUE in each notification sent from here.
void ComboHost::EndExtendedEdit(int why)
{
    if (!m_extended || !m_editChanged)
        return;
    // Cleared before Notify, so that a second end of edit raised while the parent handles this one
    // finds nothing to report.
    m_editChanged = false;
    NMCBEENDEDIT info;
    info.hdr.code = CBEN_ENDEDIT;
    info.fChanged = TRUE;
    info.iNewSelection = CurSel();
    if (m_combo) {
        const std::string text = Utf8(m_combo->lineEdit() ? m_combo->lineEdit()->text() : m_combo->currentText());
        // Counts UTF-8 bytes and keeps one for the terminator: a 300-byte text is cut to 259.
        const std::size_t n = std::min(text.size(), sizeof(info.szText) - 1);
        std::memcpy(info.szText, text.data(), n);
        info.szText[n] = '\0';
    }
    info.iWhy = why;
    Busy busy(*this);
    Notify(info.hdr);
}

// Answers the CBEM_* messages. True means handled, with the answer in result, even when that
// answer is a failure; false leaves result untouched. CBEM_DELETEITEM has the value of
// CB_DELETESTRING and so takes the false path.
bool ComboHost::ExtendedProc(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case CBEM_INSERTITEM: {
        const auto* item = reinterpret_cast<const COMBOBOXEXITEM*>(lParam);
        // An index equal to the count is allowed and appends: with 3 items, 0 to 3 pass and 4
        // answers -1.
        if (!m_combo || !item || item->iItem > m_combo->count()) {
            result = -1;
            return true;
        }
        // Negative positions all become -1, the append request. The index that Insert returns, not
        // the one asked for, receives the data and pictures below.
        const int index = Insert(static_cast<int>(item->iItem < 0 ? -1 : item->iItem),
                                 (item->mask & CBEIF_TEXT) && item->pszText ? item->pszText : "");
        if (index >= 0) {
            Programmatic guard(*this);
            if (item->mask & CBEIF_LPARAM)
                SetData(index, static_cast<DWORD_PTR>(item->lParam));
            // An image that was not given is stored as -1, so CBEM_GETITEM later answers "none"
            // instead of 0.
            const int image = (item->mask & CBEIF_IMAGE) ? item->iImage : -1;
            m_combo->setItemData(index, image, kComboExImageRole);
            m_combo->setItemData(index, (item->mask & CBEIF_SELECTEDIMAGE) ? item->iSelectedImage : -1,
                                 kComboExSelectedImageRole);
            m_combo->setItemIcon(index, ComboExIcon(m_images, image));
        }
        result = index;
        return true;
    }
    case CBEM_SETITEM:
    case CBEM_GETITEM: {
        auto* item = reinterpret_cast<COMBOBOXEXITEM*>(lParam);
        // iItem -1 names the edit field, which these messages do not reach here.
        if (!m_combo || !item || item->iItem < 0 || item->iItem >= m_combo->count()) {
            result = FALSE;
            return true;
        }
        const int index = static_cast<int>(item->iItem);
        // Reading fills just the fields named in mask and leaves the rest of the caller's record
        // as it was.
        if (message == CBEM_GETITEM) {
            if ((item->mask & CBEIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                const std::string text = Utf8(m_combo->itemText(index));
                // cchTextMax includes the terminator: with 5, "Yellow" comes back as "Yell"; with
                // 1, as an empty string.
                const std::size_t n = std::min(text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
                std::memcpy(item->pszText, text.data(), n);
                item->pszText[n] = '\0';
            }
            if (item->mask & CBEIF_IMAGE)
                item->iImage = m_combo->itemData(index, kComboExImageRole).toInt();
            if (item->mask & CBEIF_SELECTEDIMAGE)
                item->iSelectedImage = m_combo->itemData(index, kComboExSelectedImageRole).toInt();
            if (item->mask & CBEIF_LPARAM)
                item->lParam = static_cast<LPARAM>(Data(index));
        } else {
            Programmatic guard(*this);
            // Fields outside the mask keep their present values, so a caller can change the text
            // without losing pictures or data.
            if ((item->mask & CBEIF_TEXT) && item->pszText)
                m_combo->setItemText(index, QString::fromUtf8(item->pszText));
            if (item->mask & CBEIF_LPARAM)
                SetData(index, static_cast<DWORD_PTR>(item->lParam));
            // The stored index and the drawn icon change together; otherwise the next
            // RefreshExtendedIcons would bring the old picture back.
            if (item->mask & CBEIF_IMAGE) {
                m_combo->setItemData(index, item->iImage, kComboExImageRole);
                m_combo->setItemIcon(index, ComboExIcon(m_images, item->iImage));
            }
            if (item->mask & CBEIF_SELECTEDIMAGE)
                m_combo->setItemData(index, item->iSelectedImage, kComboExSelectedImageRole);
        }
        result = TRUE;
        return true;
    }
    // Takes the old handle as the answer before replacing it. Neither list is freed here, since
    // both belong to the program. The icons are redrawn because they are copies made from the
    // previous list.
    case CBEM_SETIMAGELIST: {
        result = reinterpret_cast<LRESULT>(m_images);
        m_images = reinterpret_cast<HIMAGELIST>(lParam);
        RefreshExtendedIcons();
        return true;
    }
    case CBEM_GETIMAGELIST:
        result = reinterpret_cast<LRESULT>(m_images);
        return true;
    case CBEM_HASEDITCHANGED:
        // Asking does not reset the state; EndExtendedEdit does that when it reports.
        result = m_editChanged ? TRUE : FALSE;
        return true;
    default:
        return false;
    }
}

}  // namespace platform::ui::detail

CComboBoxEx::~CComboBoxEx() = default;

// Goes straight to CWnd::Create because the window class name differs from that of the plain combo
// box.
BOOL CComboBoxEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_COMBOBOXEX, nullptr, style, rect, parent, id);
}

int CComboBoxEx::InsertItem(const COMBOBOXEXITEM* item)
{
    return static_cast<int>(SendMessage(CBEM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
}

int CComboBoxEx::DeleteItem(int index)
{
    return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(index)));
}

// The box writes into the caller's record during the call, so mask, iItem and, for text, pszText
// with cchTextMax must be set beforehand.
BOOL CComboBoxEx::GetItem(COMBOBOXEXITEM* item)
{
    return static_cast<BOOL>(SendMessage(CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CComboBoxEx::SetItem(const COMBOBOXEXITEM* item)
{
    return static_cast<BOOL>(SendMessage(CBEM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
}

HIMAGELIST CComboBoxEx::SetImageList(HIMAGELIST list)
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
}

HIMAGELIST CComboBoxEx::GetImageList() const
{
    return reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, CBEM_GETIMAGELIST, 0, 0));
}

BOOL CComboBoxEx::HasEditChanged()
{
    return static_cast<BOOL>(SendMessage(CBEM_HASEDITCHANGED));
}
