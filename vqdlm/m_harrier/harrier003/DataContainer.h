// CDataContainer of the Harrier distance page: pairs the acoustic-emission samples of one channel
// (a fixed sample rate, no time stamps) with the axis positions the NC reports now and then (with
// time stamps) by linear interpolation, splits the paired samples into one pass per travel
// direction, hands the new ones to the distance graph and answers range queries by position.
// Thread: the page window's user-interface thread only (window messages, timers and the axis
// item's change callback); no lock. Owner: the distance page window.
#pragma once

#include "platform/core/Collections.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

class CLogComponent;

// One paired sample: the axis position in the NC's unit and the AE value (0 to 200, 200 full scale).
struct CDSample {
    CDSample() = default;
    CDSample(double position, BYTE value) : m_Position(position), m_Value(value) {}
    double m_Position = 0.0;
    BYTE m_Value = 0;
};

using CDSampleArray = CArray<CDSample, const CDSample&>;

// The samples of one travel direction (one pass).
class CDSamplesContainer {
public:
    // 0 not yet known, 1 increasing position, 2 decreasing position.
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction) { m_Direction = direction; }
    // 1 draws the pass in the graph's first colour, 0 in the second.
    int GetColorFlag() const { return m_ColorFlag; }
    void SetColorFlag(int flag) { m_ColorFlag = flag; }
    int GetPassNumber() const { return m_PassNumber; }
    void SetPassNumber(int number) { m_PassNumber = number; }
    CDSampleArray& GetSamples() { return m_Samples; }
    const CDSampleArray& GetConstSamples() const { return m_Samples; }

private:
    int m_Direction = 0;
    int m_ColorFlag = 1;
    int m_PassNumber = 0;
    CDSampleArray m_Samples;
};

using CDSamplesContainerArray = CArray<CDSamplesContainer, const CDSamplesContainer&>;

class CDataContainer {
public:
    // One axis position value as the OPC item delivered it.
    struct COPCData {
        double m_Position = 0.0;
        FILETIME m_TimeStamp{};
    };

    // The most samples the store holds before it starts again, and the most entries each of the
    // two waiting queues holds (at the bound their oldest entries go).
    static constexpr INT_PTR kCapacity = 1000000;

    // `log` receives the store's entries (the page library's component); may be null.
    explicit CDataContainer(CLogComponent* log);

    // Begins a measurement; 0 (and nothing changes) when one already runs.
    int Start(BYTE dataRate, int dataBlockType, BYTE dataBlockID, int changeOnNewDirection);
    // Ends the measurement; the passes and the queues stay until the next Start.
    void Stop();
    int IsStarted() const { return m_Started; }
    int GetDataBlockType() const { return m_DataBlockType; }
    BYTE GetDataBlockID() const { return m_DataBlockID; }
    // Time between two AE samples in 100-ns units (-1 before the first Start).
    int GetSamplePeriod() const { return m_SamplePeriod; }
    // The sample period of a data-rate byte (its upper four bits), in 100-ns units.
    static int SamplePeriodOfDataRate(BYTE dataRate);

    // Queues the AE samples of one accepted data block (oldest first) and pairs what it can.
    void AddDMSamples(const BYTE* samples, INT_PTR count);
    // 1 after queueing the position value and pairing, 0 when no measurement runs.
    int AddOPCData(double position, const FILETIME& timeStamp);
    void UpdateReceivedSamples();
    void AddSampleToData(const CDSample& sample);

    void GetNewSamples(CDSamplesContainerArray& output);
    void Get(double from, double to, CDSamplesContainerArray& output) const;
    void ShrinkToLastDirection();
    void SetToggleTolerance(double tolerance);
    double GetToggleTolerance() const { return m_ToggleTolerance; }

    CDSampleArray& GetLastDataArray();
    int GetArrayDirection(INT_PTR index) const;
    int GetNumberValues() const;

    // --- read by the graph and the tests -----------------------------------------------------
    const CDSamplesContainerArray& GetData() const { return m_Data; }
    INT_PTR GetWaitingSamples() const { return m_DMSamples.GetSize(); }
    INT_PTR GetWaitingPositions() const { return m_OPCData.GetSize(); }
    // Entries dropped at the queue bound since the last Start.
    INT_PTR GetDroppedSamples() const { return m_DroppedSamples; }
    INT_PTR GetDroppedPositions() const { return m_DroppedPositions; }
    double GetCursorPosition() const { return m_CursorPosition; }
    ULONGLONG GetCursorTime() const { return m_CursorTime; }

private:
    // Lowest (highest) index in [start, end] of `samples`, ordered by `ordering` (1 increasing,
    // 2 decreasing), whose position lies in [minimum, maximum]; 1 with *index, else 0.
    int RecursiveGetMinIndex(const CDSampleArray& samples, double minimum, double maximum, int ordering, INT_PTR start,
                             INT_PTR end, INT_PTR* index) const;
    int RecursiveGetMaxIndex(const CDSampleArray& samples, double minimum, double maximum, int ordering, INT_PTR start,
                             INT_PTR end, INT_PTR* index) const;
    int HasRangePossibleValues(const CDSampleArray& samples, double minimum, double maximum, int ordering,
                               INT_PTR start, INT_PTR end) const;
    void NoteDropped(INT_PTR samples, INT_PTR positions);

    CLogComponent* m_Log;
    int m_Started = 0;
    int m_ChangeOnNewDirection = 1;
    int m_DataBlockType = 0;
    BYTE m_DataBlockID = 255;
    int m_SamplePeriod = -1;
    int m_NewSamples = 0;
    double m_ToggleTolerance = 0.0;
    double m_CursorPosition = 0.0;
    ULONGLONG m_CursorTime = 0;
    CDSamplesContainerArray m_Data;
    CByteArray m_DMSamples;
    CArray<COPCData, const COPCData&> m_OPCData;
    INT_PTR m_DroppedSamples = 0;
    INT_PTR m_DroppedPositions = 0;
};
