// The page window of the balancer pre-balancing page made directly as the child of a stand-in
// for the control, on a real SQLite pre-balancing database, with the module answers written into
// its records (identifications and sets) instead of telegrams. Speeds and measured vectors come
// from a known influence model: V = U + alpha m for the masses m the page asked for. Used on the
// test's thread (the UI thread); each object belongs to its test.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/ui/Wnd.h"
#include "../PreBalTestWindow.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trimpagetest {

using cd = std::complex<double>;

// The vector of two unit masses at whole-degree positions.
cd Masses(int a1, int a2);

// The control: records the soft-key menus and key masks the page sends it.
class CControlStandIn : public CWnd {
public:
    CControlStandIn();
    ~CControlStandIn() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<int> menus;
    std::vector<uint64_t> keys;
};

// A wheel: sensor s sees U[s] + alpha[s][0] m1 + alpha[s][1] m2 (one plane: sensor 0, plane 0).
struct Wheel {
    cd U[2];
    cd alpha[2][2];
    cd Sensor(int s, cd m1, cd m2) const { return U[s] + alpha[s][0] * m1 + alpha[s][1] * m2; }
    // The UA of both planes that balances the wheel: alpha ua = -U by Cramer's rule.
    std::vector<cd> BalancingUa() const;
};

class ProcedurePage {
public:
    // A page of `height` pixels (tab client: height - 8) for one or two planes.
    ProcedurePage(bool twoPlanes, int height = 640);
    ~ProcedurePage();

    CPreBalTestWindow& Page() { return *m_page; }
    CControlStandIn& Control() { return m_control; }
    // The machine name the page opens its sets under.
    std::string Machine() const;

    // Module data complete (event 30), then the compensation method and the scaling directions.
    void Start(bool screws, int scaling1 = 0, int scaling2 = 1);
    void Command(int command);
    void Speed(int rpm);
    // Averaged vectors of the master and the slave (event 5); one plane also feeds a whole block
    // of samples to the single-plane mathematics.
    void Measure(cd master, cd slave = cd(0, 0));
    void SelectTab(int tab);
    int Step() const { return m_page->GetStep(); }
    int LastMenu() const { return m_control.menus.empty() ? -1 : m_control.menus.back(); }
    uint64_t LastKeys() const { return m_control.keys.empty() ? ~0ull : m_control.keys.back(); }
    // The mass positions the page shows for plane 1 and plane 2.
    cd ShownMasses(int plane) const;

private:
    CControlStandIn m_control;
    std::unique_ptr<CPreBalTestWindow> m_page;
    bool m_twoPlanes;
};

// The stored configuration of the machine, read back through the data sets.
struct StoredSet {
    bool calibrated = false;
    math::matrix<double> ua;
    math::matrix<double> invA;
    uint32_t calibratedRpm = 0;
};
StoredSet ReadStored(const std::string& machine, bool twoPlanes);
// Expects `stored` calibrated with the UA `ua` (one value a plane, stored as its x and y rows).
void ExpectCalibratedUa(const StoredSet& stored, const std::vector<cd>& ua, double tolerance = 1e-9);

// A fresh, empty pre-balancing database for the next test.
void ResetDatabase();
// A stored screw table of the machine.
void StoreScrewTable(const std::string& machine, const std::string& name, const std::vector<double>& weights);

}  // namespace trimpagetest
