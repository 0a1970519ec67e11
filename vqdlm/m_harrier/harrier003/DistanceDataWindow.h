// CDistanceDataWindow of harrier003: one acoustic-emission channel of a Harrier module (AE,
// crash, voltage or one of the four Profibus channels) over the position of a machine axis. The
// module's data blocks of that channel, while it reports the AE running, go into the sample store
// (CDataContainer), which pairs them with the axis positions the NC reports over OPC; the window
// is itself that OPC item (CCurrentAxisPosition, linked to the path the view names) and draws the
// store in its CDistanceGraph. Telegrams, the start-up chain, the quick menu and the frame are the
// Harrier pages' own (CHarrierPageWindow).
// Thread: the host's user-interface thread; the OPC client is connected in that thread, so the
// item's changes, the window timers and the protocol's time-outs all arrive there; no lock.
// Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "vqdll/ncbridge/NCItems.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdlm/m_harrier/harrier003/DataContainer.h"
#include "vqdlm/m_harrier/harrier003/DistanceGraph.h"
#include "vqdlm/m_harrier/harrierpage/HarrierPageWindow.h"

// One reference on the process's OPC connection for the page's lifetime, a base before the axis
// item so that the connection outlives the item; the last user of a connected connection
// disconnects it.
class CDistanceOpcReference {
public:
    CDistanceOpcReference();
    ~CDistanceOpcReference();
    CDistanceOpcReference(const CDistanceOpcReference&) = delete;
    CDistanceOpcReference& operator=(const CDistanceOpcReference&) = delete;

    COPCConnection& Connection() const { return m_connection; }

private:
    COPCConnection& m_connection;
};

class CDistanceDataWindow : public CHarrierPageWindow, private CDistanceOpcReference, public CCurrentAxisPosition {
public:
    static constexpr UINT_PTR kPaintTimer = 1;
    static constexpr UINT kPaintPeriodMs = 50;
    static constexpr UINT_PTR kPollTimer = 2;
    static constexpr UINT kPollPeriodMs = 250;

    CDistanceDataWindow();
    ~CDistanceDataWindow() override;
    CDistanceDataWindow(const CDistanceDataWindow&) = delete;
    CDistanceDataWindow& operator=(const CDistanceDataWindow&) = delete;

    // --- state read by tests ---------------------------------------------------------------------
    CDistanceGraph& GetDistanceGraph() { return m_distanceGraph; }
    const CDataContainer& GetStore() const { return m_store; }
    int IsMeasuring() const { return m_measuring; }
    BYTE GetDataRate() const { return m_dataRate; }
    int GetDataBlockType() const { return m_dataBlockType; }
    BYTE GetDataBlockID() const { return m_dataBlockID; }
    int GetChangeOnNewDirection() const { return m_changeOnNewDirection; }

    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnDistanceConfig(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDistanceColors(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAxisPath(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNoTimeGraph(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;

    void OnCurrentAxisPositionItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                          WORD quality) override;
    void OnCurrentAxisPositionItemFailure() override;

protected:
    DECLARE_MESSAGE_MAP()

    CWnd& GraphWindow() override { return m_distanceGraph; }
    BOOL CreateGraph(const CRect& area) override;
    void SetUpGraph() override;
    void ApplyConfiguration(const Harrier::CAEConfiguration& configuration) override;
    void ApplyActiveSet(const Harrier::CSetParams* params) override;
    void ApplyModuleState(const Harrier::CModuleStateResponse& state) override;
    void OnModuleState(int reason, const Harrier::CModuleStateResponse* state) override;
    void OnDataBlock(const Harrier::CDataBlock* block) override;

private:
    // The displayed channel's maximum data rate in the configuration; 255 when it has none.
    BYTE RateOfChannel(const Harrier::CAEConfiguration& configuration) const;
    // Reads the axis position now; the graph starts there and a running store takes it.
    void SeedWithAxisPosition();
    void AddLimitsOf(const Harrier::CSignalSource& source);
    void RedrawVisibleDistance();

    int m_measuring = 0;
    int m_positionChanged = 0;
    BYTE m_dataRate = 0;
    BYTE m_dataBlockID = 0;
    int m_dataBlockType = 0;
    int m_changeOnNewDirection = 1;
    CDataContainer m_store;
    CDistanceGraph m_distanceGraph;
};
