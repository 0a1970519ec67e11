// CBaseParamsTree: the property tree of one pre-balancing configuration: the common values
// (calibration data, speed tolerance, target unbalance, measurement time) under one header item
// and the plane tree. It builds the tree from a configuration, writes the edited values back
// (returning the item that blocks a save) and recomputes the calibrated flag after an edit.
// The measurement time is shown in seconds and stored as a number of samples (one per 50 ms),
// rounded to the nearest sample. While the OPC client is connected (or tries a lost NC again)
// and the NC offers a target unbalance, the item shows the NC's value and follows it; a value of
// a quality that is not good (the NC lost) is shown stale until a good one comes.
//
// Threads: the user-interface thread. Ownership: the configuration dialog derives from it and
// creates the tree window; the tree owns its items, this object the plane tree.
#pragma once

#include "vqdlm/m_zaz/trimguide/config/BalancingTrees.h"
#include "vqdlm/m_zaz/trimguide/config/TreeNCItem.h"
#include "vqdll/ncbridge/PreBalItems.h"
#include "vqdll/plantdata/prebaldb/PreBalBaseTableEntry.h"

namespace Trimguide {

class CBaseParamsTree : public CPreBalTargetUnbalanceInterface {
public:
    CBaseParamsTree();
    ~CBaseParamsTree() override;
    CBaseParamsTree(const CBaseParamsTree&) = delete;
    CBaseParamsTree& operator=(const CBaseParamsTree&) = delete;

    // mode: 0 plane 1, 1 plane 2, 2 two planes.
    void SetConfig(PreBalDB::CPreBalBaseTableEntry& config, int mode, const Base::CStringArray& screwTableNames);
    PropTree::CPropTreeItem* GetConfig(PreBalDB::CPreBalBaseTableEntry& config);
    int UpdateChangedConfig(PreBalDB::CPreBalBaseTableEntry& config);

    // The NC's target unbalance: shown clamped to 1 .. 100 while the item exists, stale while
    // the quality is not good.
    void OnValueFromNCTargetUnbalanceChanged(int value, const FILETIME& timeStamp, WORD quality) override;
    void OnValueFromNCTargetUnbalanceFailure() override;
    void SetServiceView(int serviceView) { m_ServiceView = serviceView; }

    // Seconds of a measurement of that many samples, and back (nearest sample).
    static double SamplesToMeasurementTime(UINT samples);
    static UINT MeasurementTimeToSamples(double seconds);

    PropTree::CPropTree& GetTree() { return m_Tree; }
    PropTree::CPropTreeItem* GetHeaderItem() const { return m_pHeader; }
    PropTree::CPropTreeItemStatic* GetCalibrationDateItem() const { return m_pCalibrationDate; }
    PropTree::CPropTreeItemSpinEdit<unsigned short>* GetRPMToleranceItem() const { return m_pRPMTolerance; }
    PropTree::CPropTreeItemSpinEdit<unsigned short>* GetTargetUnbalanceItem() const { return m_pTargetUnbalance; }
    PropTree::CPropTreeItemSpinEdit<double>* GetMeasurementTimeItem() const { return m_pMeasurementTime; }
    CBalancingBase* GetPlaneTree() const { return m_pPlaneTree.get(); }
    int GetCalibrated() const { return m_Calibrated; }
    CPreBalInterfaceFromNcTargetUnbalance* GetNCTargetUnbalance() const { return m_NCTargetUnbalance.Get(); }

protected:
    PropTree::CPropTree m_Tree;
    int m_ServiceView = 0;

private:
    PropTree::CPropTreeItem* m_pHeader = nullptr;
    int m_Calibrated = 0;
    PropTree::CPropTreeItemStatic* m_pCalibrationDate = nullptr;
    PropTree::CPropTreeItemStatic* m_pCalibrationTime = nullptr;
    PropTree::CPropTreeItemStatic* m_pCalibratedRPM = nullptr;
    PropTree::CPropTreeItemSpinEdit<unsigned short>* m_pRPMTolerance = nullptr;     // 1 .. 100
    PropTree::CPropTreeItemSpinEdit<unsigned short>* m_pTargetUnbalance = nullptr;  // 1 .. 100
    PropTree::CPropTreeItemSpinEdit<double>* m_pMeasurementTime = nullptr;          // 1.5 .. 15 s
    std::unique_ptr<CBalancingBase> m_pPlaneTree;
    CTreeNCItem<CPreBalInterfaceFromNcTargetUnbalance> m_NCTargetUnbalance;  // none without the NC's value
};

}  // namespace Trimguide
