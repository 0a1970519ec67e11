// The access-level record of a settings page: CAccessLevel (one cell: a kind code and the
// operator's level 0..5) and CPageAccessLevels (the current level and seven cells that the
// page asks before it shows tabs, rows and commands). Levels: 0 observer, 1 operator, 2 expert,
// 3 administrator, 4 the further service level of the fixed service password, 5 service.
// Threads: the page's GUI thread. Ownership: owned by the page window.
#pragma once

#include <cstdint>

class CAccessLevel {
public:
    explicit CAccessLevel(int kind) : m_kind(kind) {}

    // True (and stored) for a level of 5 or less; otherwise nothing changes.
    bool SetLevel(uint8_t level);
    uint8_t GetLevel() const { return m_level; }
    int GetKind() const { return m_kind; }
    bool IsOperator() const { return m_level >= 1; }
    bool IsExpert() const { return m_level >= 2; }
    bool IsAdministrator() const { return m_level >= 3; }
    bool IsService() const { return m_level >= 5; }

private:
    int m_kind;  // 1, 2 or 3; read by no operation
    uint8_t m_level = 0;
};

class CPageAccessLevels {
public:
    CPageAccessLevels();

    // A level above 5 changes nothing; otherwise the current level and every cell take it.
    void SetLevel(uint8_t level);
    // Cell n, 1..7.
    CAccessLevel& GetCell(int n) { return m_cells[n - 1]; }
    const CAccessLevel& GetCell(int n) const { return m_cells[n - 1]; }

    uint8_t m_level = 0;  // the current level
    CAccessLevel m_cells[7];
};
