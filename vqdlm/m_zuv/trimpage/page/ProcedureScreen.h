// IPreBalProcedureScreen: what the pre-balancing procedure asks the page to show, as data. The
// procedure keeps the step and what it has shown (the masses' angles, the calibrated speed) and
// tells its screen which views to show, which texts, cells, angles and screws they carry; it reads
// back only what the operator changes on the page: the arrow cursor's place and the screw-table
// editor's entries. CPreBalScreen (Screen.h) puts it on the page's views.
//
// Planes are 1 and 2. Thread: the page window's (the host's user-interface thread).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/matrix/Matrix.h"

#include <cstdint>

namespace Trimpage {

class CPreBalSetData;

// The views of the page the procedure shows and hides.
enum class ProcedureView : int {
    kPositionGrid1,
    kPositionGrid2,
    kValueGrid1,
    kValueGrid2,
    kAngleDisplay1,
    kAngleDisplay2,
    kScrewDisplay1,
    kScrewDisplay2,
    kPlaneLabel1,
    kPlaneLabel2,
    kScrewGrid,
    kWeightGrid,
    kSetNameGrid,
    kScrewTableEditor,
    kArrowCursor,
};

class IPreBalProcedureScreen {
public:
    virtual ~IPreBalProcedureScreen() = default;

    // --- Views ------------------------------------------------------------------------------
    virtual void Show(ProcedureView view, bool show) = 0;
    // The view drawn again.
    virtual void Invalidate(ProcedureView view) = 0;
    // The whole page drawn again.
    virtual void InvalidatePage() = 0;
    // Plane labels, angle displays, position and value grids hidden, and the screw displays too.
    virtual void HideProcedureControls(bool screwDisplaysToo) = 0;
    // Whether the two planes' displays fit under the grids (the 551-pixel rule).
    virtual bool TwoPlaneDisplaysFit() const = 0;

    // --- Bands and speeds -------------------------------------------------------------------
    // The title band: the run's title, the step shown and the set name (no plane).
    virtual void SetTitle(const CString& title, int step, const CString& setName) = 0;
    virtual void SetInstruction(const CString& text) = 0;
    virtual void SetWarning(const CString& text) = 0;
    // The two speed groups' captions and the current speed.
    virtual void ShowSpeeds(int currentRpm) = 0;
    // The calibrated speed; -1 shows none.
    virtual void SetCalibratedRpm(int rpm) = 0;

    // --- Grids ------------------------------------------------------------------------------
    // One cell of a position or value grid.
    virtual void SetCell(ProcedureView grid, int row, int column, const CString& text) = 0;
    // The measured magnitude and angle in plane `plane`'s value grid, drawn again (a grid
    // without those cells keeps its texts).
    virtual void ShowMeasuredValue(int plane, const CString& magnitude, const CString& angle) = 0;

    // --- Displays ---------------------------------------------------------------------------
    virtual void OrientAngleDisplay(int plane, std::uint8_t rotation, std::uint8_t scaling) = 0;
    virtual void SetAngles(int plane, const math::matrix<int>& angles) = 0;
    // The angle display marks the masses the operator moves.
    virtual void SetDisplayActive(int plane, bool active) = 0;
    // Both screw displays take the set's screws, holes, radii and scale directions, and the first
    // its direction of rotation.
    virtual void ApplyScrewSettings(const CPreBalSetData& data) = 0;
    virtual void OrientScrewDisplay(int plane, std::uint8_t rotation, std::uint8_t scaling) = 0;
    virtual void ScaleScrewDisplay(int plane, int radius, std::uint8_t scaling) = 0;
    virtual void SetScrews(int plane, const math::matrix<double>& angles, const math::matrix<double>& weights) = 0;
    virtual void ClearScrews(int plane) = 0;

    // --- Tabs -------------------------------------------------------------------------------
    // The tabs of a set of `mode` (0 one plane, 1 two), the procedure tabs when calibrated.
    virtual void SetTabs(int mode, bool calibrated) = 0;
    virtual void SelectTab(int tab) = 0;

    // --- Arrow cursor -----------------------------------------------------------------------
    // The kind (grid) and row the cursor stands at.
    virtual int ArrowCursorKind() const = 0;
    virtual int ArrowCursorRow() const = 0;
    virtual void MoveArrowCursorTo(int kind, int row) = 0;
    // The cursor's compensation rows at the weight grid's rows of `planes` planes.
    virtual void PlaceWeightCursorRows(int planes) = 0;

    // --- Screw-table editor -----------------------------------------------------------------
    // The editor over the page with a table's name and screw weights.
    virtual void OpenScrewTableEditor(const CString& name, const CStringList& weights) = 0;
    // An entry is being typed.
    virtual bool IsEditingScrewEntry() const = 0;
    // The typed entry dropped and the typing ended.
    virtual void CancelScrewEntry() = 0;
    virtual void ConfirmScrewEntry() = 0;
    virtual void AddScrewEntry() = 0;
    // 0 down, 1 up.
    virtual void MoveScrewTableCursor(int direction) = 0;
    virtual void EndScrewTableEdit() = 0;
    // The table as the operator left it.
    virtual CString ScrewTableName() const = 0;
    virtual void GetScrewTableWeights(CStringList& weights) const = 0;

protected:
    IPreBalProcedureScreen() = default;
    IPreBalProcedureScreen(const IPreBalProcedureScreen&) = default;
    IPreBalProcedureScreen& operator=(const IPreBalProcedureScreen&) = default;
};

}  // namespace Trimpage
