// The tree view's pictures: the state index each item keeps (state bits 12-15), shown as
// picture `index` of the state image list (picture 0 is never shown: index 0 means none) or, in a check-box tree without one, as Qt's check box;
// without a state list, the item's picture of the normal image list (TVSIL_NORMAL) when one is
// set; and where the state picture sits for HitTest and GetItemRect.
#include "platform/ui/ImageList.h"
#include "platform/ui/internal/CommonControlHost.h"
#include "platform/ui/internal/ImageDrawing.h"

#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <utility>

namespace platform::ui::detail {

UINT TreeViewHost::StateIndex(QTreeWidgetItem* item) const
{
    const UINT stored = item->data(0, kStateIndexRole).toUInt();
    if (m_stateImages || !(Style() & TVS_CHECKBOXES) || stored < 1 || stored > 3)
        return stored;
    // Qt's check box: the user may have clicked it.
    const QVariant check = item->data(0, Qt::CheckStateRole);
    if (!check.isValid())
        return stored;
    switch (static_cast<Qt::CheckState>(check.toInt())) {
    case Qt::Checked:
        return 2;
    case Qt::PartiallyChecked:
        return 3;
    default:
        return 1;
    }
}

void TreeViewHost::SetStateIndex(QTreeWidgetItem* item, UINT index)
{
    item->setData(0, kStateIndexRole, index);
    ShowStateIndex(item);
}

void TreeViewHost::ShowStateIndex(QTreeWidgetItem* item)
{
    Programmatic guard(*this);
    const UINT index = item->data(0, kStateIndexRole).toUInt();
    if (m_stateImages) {
        item->setData(0, Qt::CheckStateRole, QVariant());
        QIcon picture;
        if (index >= 1 && index < m_statePictures.size())
            picture = QIcon(QPixmap::fromImage(m_statePictures[index]));
        item->setIcon(0, picture);
        return;
    }
    const int image = item->data(0, kImageRole).toInt();
    if (m_normalImages && image >= 0 && static_cast<size_t>(image) < m_normalPictures.size()) {
        // A selected row shows the picture as it is, not tinted with the highlight.
        const QPixmap pixmap = QPixmap::fromImage(m_normalPictures[static_cast<size_t>(image)]);
        QIcon picture(pixmap);
        picture.addPixmap(pixmap, QIcon::Selected);
        item->setIcon(0, picture);
    } else
        item->setIcon(0, QIcon());
    if (!(Style() & TVS_CHECKBOXES))
        return;
    Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
    if (index == 4)
        flags &= ~Qt::ItemIsUserCheckable;  // locked: an empty box the user cannot tick
    item->setFlags(flags);
    if (index == 0)
        item->setData(0, Qt::CheckStateRole, QVariant());
    else
        item->setCheckState(0, index == 2 ? Qt::Checked : (index == 3 ? Qt::PartiallyChecked : Qt::Unchecked));
}

void TreeViewHost::ShowStateIndexes(QTreeWidgetItem* parent)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        ShowStateIndex(parent->child(i));
        ShowStateIndexes(parent->child(i));
    }
}

CImageList* TreeViewHost::SetImageList(CImageList* list, int kind)
{
    if (kind == TVSIL_NORMAL) {
        CImageList* previousNormal = std::exchange(m_normalImages, list);
        m_normalPictures.clear();
        for (int i = 0; list && i < list->GetImageCount(); ++i)
            m_normalPictures.push_back(ImageListPicture(list->GetSafeHandle(), i));
        if (m_tree) {
            const QSize size = list ? ImageListPictureSize(list->GetSafeHandle()) : QSize();
            if (!size.isEmpty() && !m_stateImages)
                m_tree->setIconSize(size);
            ShowStateIndexes(m_tree->invisibleRootItem());
        }
        return previousNormal;
    }
    if (kind != TVSIL_STATE)
        return nullptr;
    CImageList* previous = m_stateImages;
    // Indexes the user changed through Qt's check boxes are kept before the boxes go.
    std::vector<std::pair<QTreeWidgetItem*, UINT>> indexes;
    indexes.reserve(m_items.size());
    for (QTreeWidgetItem* item : m_items)
        indexes.emplace_back(item, StateIndex(item));
    m_stateImages = list;
    m_statePictures.clear();
    for (int i = 0; list && i < list->GetImageCount(); ++i)
        m_statePictures.push_back(ImageListPicture(list->GetSafeHandle(), i));
    if (m_tree) {
        const QSize size = list ? ImageListPictureSize(list->GetSafeHandle()) : QSize();
        if (!size.isEmpty())
            m_tree->setIconSize(size);
        for (const auto& [item, index] : indexes)
            item->setData(0, kStateIndexRole, index);
        ShowStateIndexes(m_tree->invisibleRootItem());
    }
    return previous;
}

CImageList* TreeViewHost::GetImageList(int kind) const
{
    return kind == TVSIL_STATE ? m_stateImages : (kind == TVSIL_NORMAL ? m_normalImages : nullptr);
}

QRect TreeViewHost::StatePictureRect(QTreeWidgetItem* item) const
{
    const UINT index = StateIndex(item);
    if (!m_tree || !m_stateImages || index < 1 || index >= m_statePictures.size())
        return {};
    return DecorationRect(item);
}

QRect TreeViewHost::PictureRect(QTreeWidgetItem* item) const
{
    if (m_stateImages)
        return StatePictureRect(item);
    if (!m_tree || !m_normalImages || item->icon(0).isNull())
        return {};
    return DecorationRect(item);
}

QRect TreeViewHost::DecorationRect(QTreeWidgetItem* item) const
{
    QStyleOptionViewItem option;
    option.initFrom(m_tree);
    option.rect = m_tree->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.decorationSize = m_tree->iconSize();
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.font = item->font(0);
    option.fontMetrics = QFontMetrics(option.font);
    option.text = item->text(0);
    option.icon = item->icon(0);
    option.widget = m_tree;
    return m_tree->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, m_tree);
}

}  // namespace platform::ui::detail
