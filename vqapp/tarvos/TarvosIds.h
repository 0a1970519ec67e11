// The identity of the control as a COM server: class, ProgID, type library, its two interfaces
// and the property page. Constant data, any thread. The class identifier itself is shared with
// the installation-root detection (vqlib/vqbas/config/ControlClassId.h).
#pragma once

#include "vqlib/vqbas/config/ControlClassId.h"

#include <cstdint>

inline constexpr char kTarvosProgId[] = "Tarvos.TarvosCtrl.1";
inline constexpr char kTarvosTypeName[] = "Tarvos Control";
// OLEMISC_ACTIVATEWHENVISIBLE | SETCLIENTSITEFIRST | INSIDEOUT | CANTLINKINSIDE | RECOMPOSEONRESIZE
inline constexpr uint32_t kTarvosMiscStatus = 0x20191u;
inline constexpr char kTarvosThreadingModel[] = "Apartment";

// Type library TarvosLib.
inline constexpr char kTarvosTypeLibId[] = "{9BA0FD75-BE1D-4A80-888B-74EAF5840642}";
inline constexpr uint16_t kTarvosTypeLibMajor = 1;
inline constexpr uint16_t kTarvosTypeLibMinor = 0;
inline constexpr uint32_t kTarvosTypeLibLocale = 1033;
inline constexpr char kTarvosTypeLibHelpString[] = "Tarvos ActiveX-Steuerelement-Modul";
inline constexpr char kTarvosHelpFile[] = "Tarvos.hlp";

// Dispatch interface _DTarvos and event interface _DTarvosEvents.
inline constexpr char kTarvosDispatchName[] = "_DTarvos";
inline constexpr char kTarvosDispatchId[] = "{95A347AD-29F4-435C-8EDA-4E99557B744D}";
inline constexpr char kTarvosDispatchHelpString[] = "Dispatch-Schnittstelle für Tarvos Control";
inline constexpr char kTarvosEventsName[] = "_DTarvosEvents";
inline constexpr char kTarvosEventsId[] = "{EFEE0A91-750F-4967-BE6C-35A1FAC14423}";
inline constexpr char kTarvosEventsHelpString[] = "Ereignisschnittstelle für Tarvos Control";

// The property page "General": class, ProgID, its registered name (string 2), its caption
// (string 200) and its dialog template.
inline constexpr char kTarvosPropPageClassId[] = "{554B0135-9A47-4E60-8226-03CAAF6CA0B2}";
inline constexpr char kTarvosPropPageProgId[] = "Tarvos.TarvosPropPage.1";
inline constexpr unsigned kTarvosPropPageTypeNameId = 2;
inline constexpr char kTarvosPropPageTypeName[] = "Tarvos Property Page";
inline constexpr unsigned kTarvosPropPageCaptionId = 200;
inline constexpr char kTarvosPropPageCaption[] = "General";
inline constexpr unsigned kTarvosPropPageTemplateId = 200;
