// CFunctionMenu: the user functions on the function menu's keys. The functions are records of
// the machine database; a page of the menu shows up to seven of them on keys 0 to 6, with a left
// arrow on key 0 on every page but the first and a right arrow on key 6 while more follow. It
// keeps the first and last function of the page shown, pages on and back, tells which function
// a key stands for and fills the menu's keys (a function whose module is missing or of another
// type shows disabled; one without a name in the current language gets the fallback name
// stored). Running a function is the control's.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

class CMenuTable;
class CSystemConfiguration;

class CFunctionMenu {
public:
    // The first page of `functionCount` functions: 0..6 when they fit on it, else 0..5 and the
    // right arrow.
    void FirstPage(int functionCount);
    // The page after the one shown: five functions between the arrows, or six when the last
    // function is on it.
    void NextPage(int functionCount);
    // The page before the one shown.
    void PreviousPage();

    int First() const { return m_nFirstFunction; }
    int Last() const { return m_nLastFunction; }
    // The function (database position) of function key `key` (0..6) on the page shown: behind
    // the left arrow key k shows function first + k - 1.
    int FunctionOfKey(int key) const;

    // Keys 0 to 6 of the function menu for the page shown, of the `functionCount` functions in
    // the machine database; keys after the last function are empty.
    void Build(CMenuTable& menus, const CSystemConfiguration& modules, int functionCount) const;

private:
    int m_nFirstFunction = 0;  // first and last user function of the page shown
    int m_nLastFunction = 6;
};
