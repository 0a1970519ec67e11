// The class identifier of the control ("Tarvos.ocx"), in its braced text form. The control
// registers itself under it; the installation-root detection looks the control's file up under
// it; the control-center program creates the control by it. Constant data, any thread.
#pragma once

inline constexpr char kTarvosControlClassId[] = "{C098CD58-F8B1-4981-96C4-DD5217D40592}";
