// CModuleSettingsMap: what a parameter number of the control's settings methods stands for in a
// module's set telegram and settings table, for the ZUV and DUZ balancers and the acoustic-
// emission module. A balancer parameter is one byte or a little-endian pair of bytes of the set
// (parameter 8 with the partner flag in bit 4, parameter 11 with the ZUV's option bits); an
// acoustic-emission parameter 1 to 5 is a bit field of the configuration byte S1, 6 to 21 one
// byte of the set. Telegram byte i holds setting S(i - 1).
//
// Stateless; the control's user-interface thread (it reads and writes module objects).
#pragma once

class CModule;
class CSetTelegram;

class CModuleSettingsMap {
public:
    // Writes the low 8 or 16 bits of `value` into the telegram bytes of `parameter` for the
    // module's type; a parameter the type does not have (or parameter 0) changes no byte. A
    // changed configuration byte is taken from the module's S1.
    static void Write(CModule& module, CSetTelegram& telegram, long parameter, long value);
    // The value of `parameter` from the module's settings table; false for a parameter the
    // module's type does not have (`value` is then 0).
    static bool Read(CModule& module, long parameter, long& value);
};
