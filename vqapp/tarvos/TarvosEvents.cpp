// The event interface _DTarvosEvents (dispatch id = position) and the control's firing of it.
// Events are fired synchronously to every connected sink; DeleteSoftkey and ChangeSoftkey are
// part of the interface but never fired.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosIds.h"
#include "vqapp/tarvos/TarvosInterfaces.h"

// Describes the control's outgoing events in one static table and gives the rest of the control a
// typed method for each event it raises. A Fire method passes its dispatch id and then its
// arguments to FireEvent, in the order of the table row with that id. Row and method have to agree
// in count, order and type: SHORT stands against VT_I2, LONG against VT_I4, a string against
// VT_BSTR. A changed signature therefore means changing both together.
const platform::com::DispInterface& TarvosEventInterface()
{
    using platform::com::Event;
    // Built on the first call and kept from then on, so the returned reference stays valid for
    // later callers. The rows run in id order: eventEnvelopeFileTransfer is the tenth row and has
    // id 10. A row inserted in the middle would break that match.
    static const platform::com::DispInterface events(
        TarvosEventsIid(), kTarvosEventsName,
        {
            Event(eventUpdateSoftkeyList, "UpdateSoftkeyList"),
            Event(eventActiveXState, "ActiveXState", {VT_I2}),
            Event(eventNewAccessLevel, "NewAccessLevel", {VT_I4}),
            Event(eventResetSoftkeyList, "ResetSoftkeyList"),
            Event(eventAddSoftkey, "AddSoftkey", {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I2, VT_I2, VT_I4}),
            Event(eventDeleteSoftkey, "DeleteSoftkey", {VT_BSTR}),
            Event(eventChangeSoftkey, "ChangeSoftkey", {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I2, VT_I2, VT_I4}),
            Event(eventNewModuleDetected, "NewModuleDetected", {VT_I2, VT_I2}, "method NewModuleDetected"),
            Event(eventNewLanguageSelected, "NewLanguageSelected", {VT_BSTR}, "method NewLanguageSelected"),
            Event(eventEnvelopeFileTransfer, "EnvelopeFileTransfer", {VT_I2}, "method EnvelopeFileTransfer"),
            Event(eventPrebalancingStateChanged, "PrebalancingStateChanged", {VT_I4, VT_I4, VT_I4},
                  "method PrebalancingStateChanged"),
            Event(eventDisplayLayerLoaded, "DisplayLayerLoaded", {VT_I4}, "method DisplayLayerLoaded"),
            Event(eventNewMeasurementData, "NewMeasurementData", {VT_I2, VT_I2, VT_I4, VT_I4},
                  "method NewMeasurementData"),
        },
        kTarvosEventsHelpString);
    return events;
}

void CTarvosCtrl::FireUpdateSoftkeyList()
{
    FireEvent(eventUpdateSoftkeyList);
}

void CTarvosCtrl::FireActiveXState(SHORT state)
{
    FireEvent(eventActiveXState, state);
}

void CTarvosCtrl::FireNewAccessLevel(LONG accessLevel)
{
    FireEvent(eventNewAccessLevel, accessLevel);
}

void CTarvosCtrl::FireNewLanguageSelected(const char* language)
{
    FireEvent(eventNewLanguageSelected, language);
}

void CTarvosCtrl::FireResetSoftkeyList()
{
    FireEvent(eventResetSoftkeyList);
}

// The two calls differ only in the C++ type of the third argument, BSTR for the null and const
// char* for a name, so one conditional expression could not serve both. Both pass the seven
// arguments of the row.
void CTarvosCtrl::FireAddSoftkey(const char* keyId, const char* caption, const char* iconName, LONG position,
                                 SHORT visible, SHORT enable, LONG eventId)
{
    // A key without icon passes a null string as its icon name.
    if (iconName == nullptr)
        FireEvent(eventAddSoftkey, keyId, caption, static_cast<BSTR>(nullptr), position, visible, enable, eventId);
    else
        FireEvent(eventAddSoftkey, keyId, caption, iconName, position, visible, enable, eventId);
}

// Both arguments are SHORT, so swapping them would still compile; the id comes first.
void CTarvosCtrl::FireNewModuleDetected(SHORT id, SHORT type)
{
    FireEvent(eventNewModuleDetected, id, type);
}

void CTarvosCtrl::FireNewMeasurementData(SHORT moduleId, SHORT channelId, LONG positionNumber, LONG numberOfSamples)
{
    FireEvent(eventNewMeasurementData, moduleId, channelId, positionNumber, numberOfSamples);
}

// Three LONGs in a row: only their order tells address, state and info apart.
void CTarvosCtrl::FirePrebalancingStateChanged(LONG address, LONG state, LONG info)
{
    FireEvent(eventPrebalancingStateChanged, address, state, info);
}

void CTarvosCtrl::FireDisplayLayerLoaded(LONG displayLayer)
{
    FireEvent(eventDisplayLayerLoaded, displayLayer);
}

void CTarvosCtrl::FireEnvelopeFileTransfer(SHORT bSuccess)
{
    FireEvent(eventEnvelopeFileTransfer, bSuccess);
}
