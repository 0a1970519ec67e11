// COPCSettingsDlg: the OPC page of the general settings window (dialog 1061). It shows the OPC
// server of the selected OPC connection and, for each NC link of that connection, the item path
// on the server and its data type, and a check box that switches the mapping of the NC's access
// levels on and off. The values live in the OPC connection records of the machine database: an
// item's path and type are written when the operator moves to another item, picks a type with
// the mouse, or confirms the settings window; the mapping is written at once. Five markers
// (1067-1071, icon 169) show which field the function keys work on.
// UI thread; a child page of the settings window, which owns it. Holds one reference on the
// OPC connection records from construction to destruction.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class COpcDatabase;

class COPCSettingsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1061;
    static constexpr UINT kMarkerIcon = 169;
    static constexpr int kFirstMarker = 1067;  // markers 1067..1071: marks 1..5
    static constexpr int kServerName = 1160;
    static constexpr int kItemList = 1161;
    static constexpr int kItemPath = 1162;
    static constexpr int kTypeList = 1163;
    static constexpr int kMapAccNc = 1153;
    static constexpr int kMarks = 5;

    explicit COPCSettingsDlg(CWnd* parent = nullptr);
    ~COPCSettingsDlg() override;
    // Registers template 1061 and the marker icon.
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The next or previous value of the marked field.
    void Up();
    void Down();
    // 1: the mark moves to the next field; any other value: to the previous one.
    void Jump(int direction);
    // Writes the shown item's values when they differ from the stored ones: 1 written, 0 when
    // nothing changed or writing failed.
    int SaveSettings();

    int Mark() const { return m_nMark; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnFieldFocus(int controlId);
    void OnItemDefinitionChanged();
    void OnItemTypeChanged();
    void OnMapAccNcClicked();
    int LoadLinkDescription();
    void FillTypeList(const CString& itemName);
    void ShowMarker();
    void StepItem(int step);
    void StepType(int step);
    void FocusAndSelect(int editId);
    CString SelectedText(const CComboBox& list) const;

    CString m_strServerName;
    CComboBox m_comboItem;
    CString m_strItemName;
    CString m_strItemPath;
    CComboBox m_comboType;
    int m_nMark = 0;
    COpcDatabase& m_opc;
};
