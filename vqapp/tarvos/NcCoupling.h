// CNcCoupling: the control's coupling to the NC over OPC. While the control is enabled it holds
// the NC link (COpcLink: the process's OPC connection and the NC items of access rights, screen
// switch and language) and receives the items' values (COpcUIControlInterface): the NC's
// language while the container chose "opc", its access level while the start level says NC mode,
// and the screens it switches to. What the control does with them it does through
// CNcCouplingHost. The static part says what the control makes of the NC's numbers.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "vqapp/tarvos/OpcUIControlInterface.h"

#include <memory>

class CControlModel;
class COpcLink;

// What the NC coupling needs of the control.
class CNcCouplingHost {
public:
    // The NC chose language `name`, not the one shown: the control selects it and tells the
    // container.
    virtual void FollowNcLanguage(const char* name) = 0;
    // The access level became `level` by the NC: the container, the modules and the keys learn it.
    virtual void FollowNcAccessLevel(int level) = 0;
    // NC mode at the enabling: the control starts at the observer level.
    virtual void StartNcAccessLevel() = 0;
    // The NC switches to screen `screen` (1..99): the control shows it later, on its own thread.
    virtual void SwitchToNcScreen(int screen) = 0;

protected:
    ~CNcCouplingHost() = default;
};

class CNcCoupling final : public COpcUIControlInterface {
public:
    // The language name of NC language number 0..9 (0 "Deutsch", 1 "English", 2 "Francais",
    // 3 "Italiano", 4 "Espanol", 5 "Cesky", 6 "Português", 7 "Türkçe", 8 "Magyar", 9 "Româna");
    // null for any other number, the NC's Swedish (10) among them.
    static const char* LanguageName(int language);
    // Screens 1 to 99 are switched to; the NC's other numbers are only logged.
    static bool SwitchesScreen(int screen) { return screen >= 1 && screen <= 99; }

    // The model outlives this object; the container's choice of the NC's language is its
    // announcement.
    CNcCoupling(CNcCouplingHost& host, CControlModel& model);
    ~CNcCoupling();
    CNcCoupling(const CNcCoupling&) = delete;
    CNcCoupling& operator=(const CNcCoupling&) = delete;

    // The link to use instead of the one over the OPC client library (made at the first Attach).
    void SetLink(std::unique_ptr<COpcLink> link);

    // The enabling: the OPC connection taken, the language item as chosen, in NC mode the start
    // rights, the observer level and the access-rights item (the level follows the NC once it
    // connected), and the other items the machine database asks for.
    void Attach();
    // The switch-off: the connection released and the items deleted.
    void Detach();
    // Whether the NC chooses the language ("opc"); its item is made or deleted at once while
    // the link exists, else at the next enabling.
    void SetLanguageFromNc(bool on);
    bool LanguageFromNc() const { return m_languageFromNc; }

    // COpcUIControlInterface: the NC's language, access level and screen.
    void OnLanguageChanged(int language, int number) override;
    void OnAccessRightsChanged(const CString& text, int level) override;
    void OnScreenChanged(const CString& text, int screen) override;

private:
    void EnableLanguage(bool on);

    CNcCouplingHost& m_host;
    CControlModel& m_model;
    std::unique_ptr<COpcLink> m_link;  // made at the first enabling
    bool m_languageFromNc = false;
    // NC mode with the NC not reached at the enabling: the level follows it once its item connects.
    bool m_levelAwaitsNc = false;
};
