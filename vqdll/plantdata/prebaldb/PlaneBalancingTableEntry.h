// PreBalDB::CPlaneBalancingTableEntry: the balancing part of a configuration, what a calibration
// run found out (inverse influence-coefficient matrix, unbalance vector) with the settings it
// ran with. Abstract; its kinds are one row of SinglePlaneBalancing or TwoPlaneBalancing and own
// the compensation of each plane. Owned by the configuration (CPreBalBaseTableEntry); used on the
// owner's user-interface thread; works on a connection it does not own.
#pragma once

#include "platform/matrix/Matrix.h"
#include "vqdll/plantdata/PlantdataExport.h"
#include "vqdll/plantdata/prebaldb/TypeBase.h"

#include <string>

class CDirectSQL;

namespace PreBalDB {

class CPreBalBaseTableEntry;

class PLANTDATA_API CPlaneBalancingTableEntry : public CTypeBase {
public:
    enum BalancingMethod : int {
        eSinglePlane = 0,
        eTwoPlane = 1,
        eUnknownBalancing = 255  // what the configuration reports without a plane configuration
    };

    CPlaneBalancingTableEntry(CDirectSQL& db, BalancingMethod method, const std::string& machineName,
                              const std::string& processName);
    virtual ~CPlaneBalancingTableEntry();
    CPlaneBalancingTableEntry(const CPlaneBalancingTableEntry&) = delete;
    CPlaneBalancingTableEntry& operator=(const CPlaneBalancingTableEntry&) = delete;

    BalancingMethod GetBalancingMethod() const { return m_BalancingMethod; }
    const std::string& GetMachineName() const { return m_MachineName; }
    const std::string& GetProcessName() const { return m_ProcessName; }
    Direction GetRotationDirection() const { return m_RotationDirection; }
    void SetRotationDirection(Direction direction) { m_RotationDirection = direction; }
    AffectedPlane GetProximitySwitchInput() const { return m_ProximitySwitchInput; }
    void SetProximitySwitchInput(AffectedPlane input) { m_ProximitySwitchInput = input; }

    // "SinglePlaneBalancing", "TwoPlaneBalancing", else "UnknownBalancing".
    static const char* BalancingMethodToString(BalancingMethod method);
    // One detail line per matrix row: "UA = |    1.5000  |", then "     |   -2.0000  |".
    static void LogMatrix(const char* name, const math::matrix<double>& matrix);

    virtual void Log() const;

protected:
    friend class CPreBalBaseTableEntry;

    CDirectSQL& GetDirectSQL() const { return m_DB; }
    // The kinds pass the name on to their compensation entries.
    virtual void SetProcessName(const std::string& processName);

    // Reserved to the configuration. Write throws math::matrix_error when a matrix is smaller
    // than the part stored; Read throws it when a kept matrix is too small for the stored values.
    virtual int Read() = 0;
    virtual int Write() = 0;

private:
    CDirectSQL& m_DB;
    BalancingMethod m_BalancingMethod;
    std::string m_MachineName;
    std::string m_ProcessName;
    Direction m_RotationDirection = eCW;                   // wheel rotation direction
    AffectedPlane m_ProximitySwitchInput = eUnknownPlane;  // proximity-switch input of the run
};

}  // namespace PreBalDB
