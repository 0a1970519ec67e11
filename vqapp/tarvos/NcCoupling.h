// CNcCoupling: what the control makes of the NC's language and screen numbers: the control's
// language name of an NC language number, and whether an NC screen number is a screen the
// control switches to. Acting on them (selecting, firing, posting) is the control's.
// Any thread (no state).
#pragma once

class CNcCoupling {
public:
    // The language name of NC language number 0..9 (0 "Deutsch", 1 "English", 2 "Francais",
    // 3 "Italiano", 4 "Espanol", 5 "Cesky", 6 "Português", 7 "Türkçe", 8 "Magyar", 9 "Româna");
    // null for any other number, the NC's Swedish (10) among them.
    static const char* LanguageName(int language);
    // Screens 1 to 99 are switched to; the NC's other numbers are only logged.
    static bool SwitchesScreen(int screen) { return screen >= 1 && screen <= 99; }
};
