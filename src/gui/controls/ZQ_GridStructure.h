#pragma once
// The value of a module grid's parameter: up to 4 columns by 16 rows of module slots, kept by the
// engine side as 780 little-endian bytes.
#include <cstdint>

struct ZQ_GridCell
{
    static constexpr int32_t nameSize = 8;
    static constexpr uint32_t active = 0x1;
    // Not placed; offered in the menu of empty cells.
    static constexpr uint32_t parked = 0x2;
    // 0x100 << column: input from that column.
    static constexpr uint32_t inputFromColumn = 0x100;
    static constexpr uint32_t inputs = 0xF00;
    // Input from the cell's own column, kept when the cell moves.
    static constexpr uint32_t sameColumn = 0x1000;
    static constexpr uint32_t hasSideChain = 0x2000;
    // 0x4000 << column: side-chain input from that column.
    static constexpr uint32_t sideChainFromColumn = 0x4000;
    static constexpr uint32_t sideChains = 0x3C000;
    // A click toggles it; it cannot be removed.
    static constexpr uint32_t fixed = 0x80000;
    // The shown name drops a final "1".
    static constexpr uint32_t dropFinalOne = 0x100000;

    // A module section name of at most 7 characters; empty for an empty cell.
    char name[nameSize];
    uint32_t flags;

    bool isEmpty() const { return name[0] == '\0'; }
    bool has(uint32_t flag) const { return (flags & flag) != 0; }
};

struct ZQ_GridStructure
{
    static constexpr int32_t magicWord = 0x47524944; // 'GRID'
    static constexpr int32_t maxColumns = 4;
    static constexpr int32_t maxRows = 16;
    static constexpr int32_t cellCount = maxColumns * maxRows;

    int32_t magic;
    int32_t columns;
    int32_t rows;
    // Row by row, four per row whatever the columns in use.
    ZQ_GridCell cells[cellCount];

    ZQ_GridCell& cell(int32_t column, int32_t row) { return cells[row * maxColumns + column]; }
    const ZQ_GridCell& cell(int32_t column, int32_t row) const { return cells[row * maxColumns + column]; }
};
static_assert(sizeof(ZQ_GridCell) == 12);
static_assert(sizeof(ZQ_GridStructure) == 780);
