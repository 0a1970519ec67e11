// CModuleIPComboBox: the adapter combo of the IP sub-page, an extended combo box whose items show
// a picture of what they stand for: the prompt ("Please select module"), the empty search ("No
// Adapters Found..."), an adapter the search found, the shown connection's own address, and
// "Manual configuration". Each item keeps a copy of its address as item data (owned by the box
// until its items are removed). The box selects without telling its parent; only the user's
// choices are reported (code 1 of the utility notification, as every CZRComboBoxCtrl does).
//
// UI thread; the object belongs to its page and the pictures to the object.
#pragma once

#include "platform/ui/ImageList.h"
#include "vqlib/vqbas/IPAddress.h"
#include "vqlib/vqbas/util/gui/ZRComboBoxCtrl.h"

#include <cstdint>
#include <memory>
#include <vector>

class CModuleIPComboBox : public CZRComboBoxCtrl {
public:
    // What an item stands for; also its picture's index.
    enum ItemKind { kPrompt, kNoAdapters, kFoundAdapter, kConnection, kManual, kItemKinds };
    static constexpr int kPictureSize = 16;

    CModuleIPComboBox();
    ~CModuleIPComboBox() override;

    // Lends the box its pictures; call once the window exists.
    bool InitPictures();
    // Removes every item (and the address copies).
    void RemoveAll();
    // Appends an item; `address` is copied (none for the prompt, the empty search and the manual
    // item). The new index or -1.
    int AddItem(ItemKind kind, const CString& text, const Base::CIPAddress* address = nullptr);
    // Selects the item without a notification.
    void Select(int index);
    // The kind and the address copy of an item (null for items without one or a bad index).
    ItemKind GetItemKind(int index);
    const Base::CIPAddress* GetItemAddress(int index);

    // The colour that tells each picture apart (0x00RRGGBB).
    static uint32_t PictureColour(ItemKind kind);

private:
    struct Item {
        ItemKind kind;
        std::unique_ptr<Base::CIPAddress> address;
    };
    Item* ItemAt(int index);

    CImageList m_Pictures;
    std::vector<std::unique_ptr<Item>> m_ItemData;  // what the items' data point at
};
