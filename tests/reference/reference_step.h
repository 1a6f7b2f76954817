#pragma once
// The generation step written out plainly, one neighbour test at a time with
// its own edge checks, to judge the real step against.

#include <cstdint>
#include <functional>

#include "life/grid.h"

// Same effect on the grid as CountPass.
void ReferenceCountPass(CellGrid& cells, CellGrid& next);

// Same effect as DrawAndCommitPass: visits live cells column by column.
std::int32_t ReferenceDrawAndCommitPass(
    CellGrid& cells, const CellGrid& next,
    const std::function<void(int col, int row, std::uint8_t neighbours)>& visit);
