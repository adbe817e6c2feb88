#pragma once
// A picture being drawn: 8-bit RGBA rows top to bottom, shapes blended over what is there, and
// captions in a FreeType-rendered bitmap font of several heights.

#include "engine2d/PoliceBitmapData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkpics {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The colour moved towards the other by t (0 keeps it, 1 gives the other); alpha kept.
Rgba Mix(Rgba from, Rgba to, float t);

struct Point {
    float x = 0, y = 0;
};

// The same font at a few heights; captions take the largest that fits.
class CaptionFont {
public:
    // False, with the reason, when the font cannot be rendered.
    bool load(const std::string& iFontPath, std::string* oError);
    // The largest height whose rendering of the text fits the box; null when none does.
    const PoliceBitmapData* fit(const std::string& iText, int iWidth, int iHeight) const;
    static int measure(const PoliceBitmapData& iFont, const std::string& iText);

private:
    std::vector<PoliceBitmapData> mSizes; // tallest first
};

class Canvas {
public:
    Canvas(int iWidth, int iHeight);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    Rgba pixel(int iX, int iY) const;
    const std::vector<std::uint8_t>& pixels() const { return mPixels; }

    void gradient(Rgba iTop, Rgba iBottom);
    void rect(int iX, int iY, int iW, int iH, Rgba iColor);
    // The rectangle becomes fully transparent, a window onto what is drawn behind the picture.
    void erase(int iX, int iY, int iW, int iH);
    // A band of that thickness along the edges.
    void frame(int iThickness, Rgba iColor);
    // A rectangle with corners rounded to that radius, edges smoothed.
    void roundedRect(float iX, float iY, float iW, float iH, float iRadius, Rgba iColor);
    void disc(Point iCentre, float iRadius, Rgba iColor);
    void ring(Point iCentre, float iRadius, float iThickness, Rgba iColor);
    void line(Point iFrom, Point iTo, float iWidth, Rgba iColor);
    // Even-odd filled.
    void polygon(const std::vector<Point>& iPoints, Rgba iColor);
    // The caption centred on the point in the largest height fitting the box; false when none fits.
    bool text(const CaptionFont& iFont, const std::string& iText, Point iCentre, int iBoxWidth, int iBoxHeight,
              Rgba iColor);
    // Every pixel through the function, alpha kept.
    template <typename F> void recolour(F&& iChange) {
        for (std::size_t i = 0; i < mPixels.size(); i += 4) {
            const Rgba changed = iChange(Rgba{mPixels[i], mPixels[i + 1], mPixels[i + 2], mPixels[i + 3]});
            mPixels[i] = changed.r;
            mPixels[i + 1] = changed.g;
            mPixels[i + 2] = changed.b;
        }
    }

    bool savePng(const std::string& iPath) const;

private:
    // Blends the colour over the pixel with that coverage (0 to 1).
    void blend(int iX, int iY, Rgba iColor, float iCoverage);
    // Covers each pixel of the bounds by the share of its 4 x 4 samples inside the shape.
    template <typename Inside> void shape(Point iMin, Point iMax, Inside&& iInside, Rgba iColor);

    int mWidth;
    int mHeight;
    std::vector<std::uint8_t> mPixels;
};

// A regular star (or polygon when both radii are equal) with its first point up.
std::vector<Point> Star(Point iCentre, int iPoints, float iOuter, float iInner);

} // namespace mkpics
