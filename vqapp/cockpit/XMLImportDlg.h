// CXMLImportDlg: the series start-up import window (dialog 178): a tree of check boxes with the
// parts a file holds (the program's settings, the functions, the views, the module
// configuration with one entry per module of the file). The operator ticks what to import; the
// import and cancel buttons report the choice to the owner's handler and leave the window open:
// the main dialog imports and deletes it. Modeless, without parent.
// UI thread; owned by the main dialog.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ImageList.h"
#include "vqapp/cockpit/TreeCtrlEx.h"

#include <functional>

class CXMLImportDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 178;
    static constexpr UINT kStateBitmapId = 180;
    static constexpr int kTree = 1089;
    static constexpr int kHeader1 = 1093;
    static constexpr int kHeader2 = 1094;

    CXMLImportDlg();
    ~CXMLImportDlg() override;

    // The template and the check-box pictures (bitmap 180).
    static void RegisterTemplate();

    // Called with 1 for the import button (or Enter), 0 for cancel (or Escape).
    void SetClosedHandler(std::function<void(int confirmed)> handler) { m_closed = std::move(handler); }

    // Each part the file holds can be ticked; the others show a dotted box.
    void SetAvailableParts(int settings, int functions, int views, int modules);
    // A module entry last under the module configuration; `sameType` 0 (the bus has another
    // type at that address) makes it unavailable. The module configuration is unavailable when
    // all its entries are.
    void AddModule(const char* label, int sameType);
    BOOL IsSettingsTicked() const { return IsTicked(m_settingsItem); }
    BOOL IsFunctionsTicked() const { return IsTicked(m_functionsItem); }
    BOOL IsViewsTicked() const { return IsTicked(m_viewsItem); }
    BOOL IsModulesTicked() const { return IsTicked(m_modulesItem); }
    // The bus addresses of the ticked module entries (the number in the last two characters of
    // each label), in tree order; at most `room` are written and counted in `count`.
    void GetSelectedModules(long& count, short* addresses, long room) const;

    CTreeCtrlEx& Tree() { return m_tree; }
    HTREEITEM RootItem() const { return m_rootItem; }
    HTREEITEM SettingsItem() const { return m_settingsItem; }
    HTREEITEM FunctionsItem() const { return m_functionsItem; }
    HTREEITEM ViewsItem() const { return m_viewsItem; }
    HTREEITEM ModulesItem() const { return m_modulesItem; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    BOOL IsTicked(HTREEITEM item) const;

    CTreeCtrlEx m_tree;
    CImageList m_stateImages;  // five 16 x 16 pictures of bitmap 180, white see-through
    HTREEITEM m_rootItem = nullptr;
    HTREEITEM m_settingsItem = nullptr;
    HTREEITEM m_functionsItem = nullptr;
    HTREEITEM m_viewsItem = nullptr;
    HTREEITEM m_modulesItem = nullptr;
    std::function<void(int)> m_closed;
};
