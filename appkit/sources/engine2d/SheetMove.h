#pragma once
// A sheet that slides and folds from one screen rectangle to another: its controller computes a
// grid of vertices for each progress, and the back-end draws the grid.

#include "utils/Color.h"
#include "utils/Rect2i.h"

#include <memory>
#include <vector>

class SheetMoveControler;

struct SheetVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    Color color;
};

class SheetMove {
public:
    SheetMove();
    virtual ~SheetMove();
    SheetMove(const SheetMove&) = delete;
    SheetMove& operator=(const SheetMove&) = delete;

    // Owns the controller, deleting the one it replaces.
    virtual int setController(SheetMoveControler* iController, int iValue);
    // The grid at the progress, 0 at the start and 1 at the end; ERROR_INVALID without a controller.
    virtual int animate(float iProgress);
    virtual int drawGrid(const std::vector<SheetVertex>& iVertices) = 0;

    // The default controller between the two rectangles.
    int setDefaultController(const Rect2i& iSource, const Rect2i& iDestination, int iValue);
    const SheetMoveControler* getController() const { return mController.get(); }
    int getValue() const { return mValue; }

private:
    int mValue = 0;
    std::unique_ptr<SheetMoveControler> mController;
};
