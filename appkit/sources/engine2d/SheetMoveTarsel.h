#pragma once
// The sheet move of the back-end over the 3D engine: it keeps its controller and computes the
// grid, but draws none.

#include "SheetMove.h"

class SheetMoveTarsel : public SheetMove {
public:
    // A failure is logged.
    int animate(float iProgress) override;
    int drawGrid(const std::vector<SheetVertex>&) override { return 0; }
};
