// CPreBalScreen: the procedure's screen on the pre-balancing page's views. It puts what the
// procedure asks to show (IPreBalProcedureScreen) on the views the page window owns, and reads
// back the arrow cursor's place and the screw-table editor's entries for it.
//
// Thread: the page window's. Owned by CPreBalWindow; it holds references to the views and to the
// page, which outlive it.
#pragma once

#include "vqdlm/m_zuv/trimpage/page/ProcedureScreen.h"

#include "platform/ui/Wnd.h"

namespace Trimpage {

class CDisplayOnlyGridCtrl;
class CPreBalViews;

class CPreBalScreen : public IPreBalProcedureScreen {
public:
    CPreBalScreen(CPreBalViews& views, CWnd& page);

    void Show(ProcedureView view, bool show) override;
    void Invalidate(ProcedureView view) override;
    void InvalidatePage() override;
    void HideProcedureControls(bool screwDisplaysToo) override;
    bool TwoPlaneDisplaysFit() const override;

    void SetTitle(const CString& title, int step, const CString& setName) override;
    void SetInstruction(const CString& text) override;
    void SetWarning(const CString& text) override;
    void ShowSpeeds(int currentRpm) override;
    void SetCalibratedRpm(int rpm) override;

    void SetCell(ProcedureView grid, int row, int column, const CString& text) override;
    void ShowMeasuredValue(int plane, const CString& magnitude, const CString& angle) override;

    void OrientAngleDisplay(int plane, std::uint8_t rotation, std::uint8_t scaling) override;
    void SetAngles(int plane, const math::matrix<int>& angles) override;
    void SetDisplayActive(int plane, bool active) override;
    void ApplyScrewSettings(const CPreBalSetData& data) override;
    void OrientScrewDisplay(int plane, std::uint8_t rotation, std::uint8_t scaling) override;
    void ScaleScrewDisplay(int plane, int radius, std::uint8_t scaling) override;
    void SetScrews(int plane, const math::matrix<double>& angles, const math::matrix<double>& weights) override;
    void ClearScrews(int plane) override;

    void SetTabs(int mode, bool calibrated) override;
    void SelectTab(int tab) override;

    int ArrowCursorKind() const override;
    int ArrowCursorRow() const override;
    void MoveArrowCursorTo(int kind, int row) override;
    void PlaceWeightCursorRows(int planes) override;

    void OpenScrewTableEditor(const CString& name, const CStringList& weights) override;
    bool IsEditingScrewEntry() const override;
    void CancelScrewEntry() override;
    void ConfirmScrewEntry() override;
    void AddScrewEntry() override;
    void MoveScrewTableCursor(int direction) override;
    void EndScrewTableEdit() override;
    CString ScrewTableName() const override;
    void GetScrewTableWeights(CStringList& weights) const override;

private:
    CWnd& View(ProcedureView view);
    CDisplayOnlyGridCtrl& Grid(ProcedureView grid);

    CPreBalViews& m_views;
    CWnd& m_page;
};

}  // namespace Trimpage
