// CMeasurementChannelWnd: one channel tile of the sensor configuration page: the title
// ("M03  " and the channel's short name), the identification of its sensor and a value line with
// the probe type as caption and the live measured value, coloured and shown as the module's
// configuration says. A click selects the tile's channel on the page.
// Thread: the page's user-interface thread. Owned by the page window (CProbesetupWnd), whose
// child it is; it owns its three lines.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"
#include "vqdlm/m_gaging/gaginglines/TextLine.h"
#include "vqlib/vqprt/merlin/ConfigurationDigitalSensors.h"

#include <memory>

class CProbesetupWnd;

// The value line of a tile: millimetres ("mm") and a caption font at least 10 high.
class CProbeValueLine : public Merlin::CDoubleNumericLine {
public:
    CProbeValueLine(CWnd* parent, COLORREF background);
};

class CMeasurementChannelWnd : public CWnd {
public:
    static constexpr int kNoUnit = 255;

    CMeasurementChannelWnd() = default;
    ~CMeasurementChannelWnd() override;

    // Takes the channel's entry of the module's configuration (title, identification, value line).
    void SetConfiguration(const Merlin::CDigitalSensorConfiguration& configuration, int channel);
    // Marks the tile as the current channel's (white title, selection frame) or not.
    void SetSelected(bool selected);
    void SetBkColor(COLORREF color);
    // The page whose SelectChannel a click calls (the parent by default).
    void SetPage(CProbesetupWnd* page) { m_pPage = page; }

    int GetChannel() const { return m_nChannel; }
    bool IsSelected() const { return m_bSelected != 0; }
    int GetAppliedUnit() const { return m_nAppliedUnit; }
    void SetAppliedUnit(int unit) { m_nAppliedUnit = unit; }
    const Merlin::CDigitalSensorConfiguration& GetConfiguration() const { return m_Configuration; }
    Merlin::CTextLine* TitleLine() { return m_pTitle.get(); }
    Merlin::CTextLine* IdentificationLine() { return m_pIdentification.get(); }
    CProbeValueLine* ValueLine() { return m_pValue.get(); }
    // The identification text of the configuration (also after a language change).
    void ShowIdentification();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int m_nAppliedUnit = kNoUnit;
    int m_nChannel = 0;
    CString m_ShownName;
    int m_bSelected = 0;
    COLORREF m_BkColor = ::GetSysColor(COLOR_BACKGROUND);
    std::unique_ptr<Merlin::CTextLine> m_pTitle;
    std::unique_ptr<Merlin::CTextLine> m_pIdentification;
    std::unique_ptr<CProbeValueLine> m_pValue;
    Merlin::CDigitalSensorConfiguration m_Configuration;
    CProbesetupWnd* m_pPage = nullptr;  // not owned
};
