#pragma once
// What the recording 2D engine saw, in order: textures created, images drawn with their four
// corners, and the frame's steps. Other drawn kinds add their own entry kinds and fields.

#include "Image2D.h"
#include "utils/StringBase.h"

#include <vector>

class Text;
class Texture;

enum Record2DKind : int {
    RECORD2D_TEXTURE_CREATED,
    RECORD2D_IMAGE_DRAWN,
    RECORD2D_TEXT_DRAWN,
    RECORD2D_FRAME_BEGUN,
    RECORD2D_FRAME2D_BEGUN,
    RECORD2D_FRAME2D_ENDED,
    RECORD2D_FRAME_ENDED,
};

struct Record2D {
    explicit Record2D(const Record2DKind iKind) : kind(iKind) {}

    Record2DKind kind;
    // The texture created or drawn from.
    const Texture* texture = nullptr;
    // The image drawn.
    const Image2D* image = nullptr;
    // The text drawn and its characters at that time.
    const Text* text = nullptr;
    StringBase<char> string;
    // Left top, right top, left bottom, right bottom.
    Vertex2D vertices[4];
    // Drawn with wrapped texture coordinates (else clamped) and linear filtering (else point).
    bool wrapped = false;
    bool smoothed = false;
};

using Recording2D = std::vector<Record2D>;
