/*
 * Rasterises pictures into one RGBA byte buffer with straight alpha. Discs, rings, lines and
 * polygons hand shape() their bounds and an inside test; it samples the pixels within them and
 * passes the covered share to blend(), which composites over what is there and clips to the
 * canvas. gradient and erase write the bytes directly, replacing what was drawn before. Captions
 * go through the same blend, with glyph coverage from a CaptionFont that must be loaded first.
 */
#include "mkpics/Canvas.h"

#include "mkfont/FontRender.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace mkpics {

namespace {

constexpr int kSamples = 4;
// Caption heights tried, tallest first.
constexpr int kCaptionHeights[] = {40, 28, 20, 14, 11, 9};

// The difference is taken in int and may be negative: 200 towards 100 by 0.25 gives 175. A t
// outside 0 to 1 can leave the byte range and wrap.
std::uint8_t Lerp(const std::uint8_t a, const std::uint8_t b, const float t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

// Projects p on the line and clamps the foot to the segment, so past an end the distance is that
// to the end point. From (0,0) to (10,0), the point (13,4) has t = 1.3, clamped to 1, and distance
// 5.
float SegmentDistance(const Point p, const Point a, const Point b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    const float t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The share of the pixel's 4 x 4 samples inside the shape.
template <typename Inside> float Coverage(const int iX, const int iY, Inside&& iInside) {
    int inside = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel, so coverage moves in
            // steps of 1/16.
            inside += iInside(Point{iX + (sx + 0.5f) / kSamples, iY + (sy + 0.5f) / kSamples}) ? 1 : 0;
        }
    }
    return inside / float(kSamples * kSamples);
}

} // namespace

Rgba Mix(const Rgba from, const Rgba to, const float t) {
    return {Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t), from.a};
}

// Stops at the first height that fails, leaving the taller ones already rendered in place.
bool CaptionFont::load(const std::string& iFontPath, std::string* const oError) {
    mSizes.clear();
    for (const int height : kCaptionHeights) {
        PoliceBitmapData data;
        if (!mkfont::RenderFont(iFontPath, height, &data, oError)) {
            return false;
        }
        mSizes.push_back(std::move(data));
    }
    return true;
}

// The cast keeps bytes above 127 from turning negative where char is signed.
int CaptionFont::measure(const PoliceBitmapData& iFont, const std::string& iText) {
    int width = 0;
    for (const char c : iText) {
        const std::uint8_t* coverage = nullptr;
        width += iFont.getCharInfo(static_cast<unsigned char>(c), coverage);
    }
    return width;
}

// Sizes run tallest first, so the first that fits is the largest. The pointer leads into mSizes
// and dies with the next load().
const PoliceBitmapData* CaptionFont::fit(const std::string& iText, const int iWidth, const int iHeight) const {
    for (const PoliceBitmapData& size : mSizes) {
        if (size.getHeight() <= iHeight && measure(size, iText) <= iWidth) {
            return &size;
        }
    }
    return nullptr;
}

Canvas::Canvas(const int iWidth, const int iHeight)
    : mWidth(iWidth), mHeight(iHeight), mPixels(static_cast<std::size_t>(iWidth) * iHeight * 4, 0) {}

Rgba Canvas::pixel(const int iX, const int iY) const {
    const std::uint8_t* const p = &mPixels[(static_cast<std::size_t>(iY) * mWidth + iX) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Source-over with straight alpha: white at coverage 0.5 over opaque black gives source 0.5, below
// 0.5 and channels of 128.
void Canvas::blend(const int iX, const int iY, const Rgba iColor, const float iCoverage) {
    if (iX < 0 || iY < 0 || iX >= mWidth || iY >= mHeight || iCoverage <= 0) {
        return;
    }
    std::uint8_t* const p = &mPixels[(static_cast<std::size_t>(iY) * mWidth + iX) * 4];
    const float source = iColor.a / 255.0f * std::min(iCoverage, 1.0f);
    const float below = p[3] / 255.0f * (1 - source);
    const float alpha = source + below;
    if (alpha <= 0) {
        return;
    }
    const std::uint8_t channels[] = {iColor.r, iColor.g, iColor.b};
    for (int c = 0; c < 3; ++c) {
        // Dividing by alpha undoes the weighting, so half-covered white on a transparent pixel
        // stays 255 and only its alpha becomes 128.
        p[c] = static_cast<std::uint8_t>(std::lround((channels[c] * source + p[c] * below) / alpha));
    }
    p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
}

// The bounds must enclose the shape, since pixels outside them are not tested. The extra row and
// column cost only samples, as blend() skips zero coverage.
template <typename Inside> void Canvas::shape(const Point iMin, const Point iMax, Inside&& iInside, const Rgba iColor) {
    const int top = std::max(0, static_cast<int>(std::floor(iMin.y)));
    const int bottom = std::min(mHeight, static_cast<int>(std::ceil(iMax.y)) + 1);
    const int left = std::max(0, static_cast<int>(std::floor(iMin.x)));
    const int right = std::min(mWidth, static_cast<int>(std::ceil(iMax.x)) + 1);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            blend(x, y, iColor, Coverage(x, y, iInside));
        }
    }
}

void Canvas::gradient(const Rgba iTop, const Rgba iBottom) {
    for (int y = 0; y < mHeight; ++y) {
        const Rgba row = Mix(iTop, iBottom, mHeight > 1 ? y / float(mHeight - 1) : 0.0f);
        // Mix keeps the first colour's alpha, so alpha is interpolated apart. Dividing by height -
        // 1 makes the last row exactly iBottom; a single row takes iTop.
        const Rgba opaque{row.r, row.g, row.b, Lerp(iTop.a, iBottom.a, mHeight > 1 ? y / float(mHeight - 1) : 0)};
        for (int x = 0; x < mWidth; ++x) {
            std::uint8_t* const p = &mPixels[(static_cast<std::size_t>(y) * mWidth + x) * 4];
            p[0] = opaque.r, p[1] = opaque.g, p[2] = opaque.b, p[3] = opaque.a;
        }
    }
}

void Canvas::rect(const int iX, const int iY, const int iW, const int iH, const Rgba iColor) {
    for (int y = std::max(0, iY); y < std::min(mHeight, iY + iH); ++y) {
        for (int x = std::max(0, iX); x < std::min(mWidth, iX + iW); ++x) {
            blend(x, y, iColor, 1);
        }
    }
}

// Zeros are written directly because blending a transparent colour would leave the pixel as it
// was.
void Canvas::erase(const int iX, const int iY, const int iW, const int iH) {
    for (int y = std::max(0, iY); y < std::min(mHeight, iY + iH); ++y) {
        for (int x = std::max(0, iX); x < std::min(mWidth, iX + iW); ++x) {
            std::fill_n(&mPixels[(static_cast<std::size_t>(y) * mWidth + x) * 4], 4, std::uint8_t(0));
        }
    }
}

// The side bands stop short of the top and bottom ones, so a translucent colour is not blended
// twice in the corners: alpha 200 would cover about 95% there instead of 78%.
void Canvas::frame(const int iThickness, const Rgba iColor) {
    rect(0, 0, mWidth, iThickness, iColor);
    rect(0, mHeight - iThickness, mWidth, iThickness, iColor);
    rect(0, iThickness, iThickness, mHeight - 2 * iThickness, iColor);
    rect(mWidth - iThickness, iThickness, iThickness, mHeight - 2 * iThickness, iColor);
}

void Canvas::roundedRect(const float iX, const float iY, const float iW, const float iH, const float iRadius,
                         const Rgba iColor) {
    // A radius over half the shorter side would make the corner arcs overlap; 20 on a 28 x 18 box
    // becomes 9.
    const float radius = std::min({iRadius, iW / 2, iH / 2});
    const auto inside = [&](const Point p) {
        // The distance past the inner rectangle whose corners are the arcs' centres.
        const float dx = std::max({iX + radius - p.x, p.x - (iX + iW - radius), 0.0f});
        const float dy = std::max({iY + radius - p.y, p.y - (iY + iH - radius), 0.0f});
        // On a 10 x 10 box at the origin with radius 4, (1,1) gives 9 + 9 > 16 and is cut off,
        // while (2,2) gives 4 + 4 and is kept.
        return p.x >= iX && p.x <= iX + iW && p.y >= iY && p.y <= iY + iH && dx * dx + dy * dy <= radius * radius;
    };
    const int top = std::max(0, static_cast<int>(std::floor(iY)));
    const int bottom = std::min(mHeight, static_cast<int>(std::ceil(iY + iH)));
    const int left = std::max(0, static_cast<int>(std::floor(iX)));
    const int right = std::min(mWidth, static_cast<int>(std::ceil(iX + iW)));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // Most pixels lie wholly inside, away from the edges and corners: only the others are sampled.
            const bool whole =
                x >= iX && x + 1 <= iX + iW && y >= iY && y + 1 <= iY + iH &&
                ((x >= iX + radius && x + 1 <= iX + iW - radius) || (y >= iY + radius && y + 1 <= iY + iH - radius));
            blend(x, y, iColor, whole ? 1.0f : Coverage(x, y, inside));
        }
    }
}

void Canvas::disc(const Point iCentre, const float iRadius, const Rgba iColor) {
    shape(
        {iCentre.x - iRadius, iCentre.y - iRadius}, {iCentre.x + iRadius, iCentre.y + iRadius},
        [&](const Point p) { return std::hypot(p.x - iCentre.x, p.y - iCentre.y) <= iRadius; }, iColor);
}

// The radius runs to the middle of the band: radius 50 and thickness 6 cover distances 47 to 53.
void Canvas::ring(const Point iCentre, const float iRadius, const float iThickness, const Rgba iColor) {
    const float outer = iRadius + iThickness / 2;
    shape(
        {iCentre.x - outer, iCentre.y - outer}, {iCentre.x + outer, iCentre.y + outer},
        [&](const Point p) {
            return std::abs(std::hypot(p.x - iCentre.x, p.y - iCentre.y) - iRadius) <= iThickness / 2;
        },
        iColor);
}

// Distance to the segment gives round ends reaching half the width past each point; coinciding
// points give a disc.
void Canvas::line(const Point iFrom, const Point iTo, const float iWidth, const Rgba iColor) {
    const float half = iWidth / 2;
    shape(
        {std::min(iFrom.x, iTo.x) - half, std::min(iFrom.y, iTo.y) - half},
        {std::max(iFrom.x, iTo.x) + half, std::max(iFrom.y, iTo.y) + half},
        [&](const Point p) { return SegmentDistance(p, iFrom, iTo) <= half; }, iColor);
}

// Needs at least one point, as front() of an empty vector is undefined.
void Canvas::polygon(const std::vector<Point>& iPoints, const Rgba iColor) {
    Point low = iPoints.front();
    Point high = iPoints.front();
    for (const Point p : iPoints) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    shape(
        low, high,
        [&](const Point p) {
            bool inside = false;
            for (std::size_t i = 0, j = iPoints.size() - 1; i < iPoints.size(); j = i++) {
                const Point a = iPoints[i];
                const Point b = iPoints[j];
                // Counts the edges crossed by a ray to the right. The unequal comparisons skip
                // horizontal edges, so the divisor is never zero. For a (4,0), b (12,8) and p
                // (5,2) the crossing is at x = 6, so the edge toggles.
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                    inside = !inside;
                }
            }
            return inside;
        },
        iColor);
}

bool Canvas::text(const CaptionFont& iFont, const std::string& iText, const Point iCentre, const int iBoxWidth,
                  const int iBoxHeight, const Rgba iColor) {
    const PoliceBitmapData* const font = iFont.fit(iText, iBoxWidth, iBoxHeight);
    if (font == nullptr) {
        return false;
    }
    // The start is rounded to a whole pixel, so glyph bitmaps need no resampling: a text 25 wide
    // centred on 24 begins at 11.5, hence 12.
    int x = static_cast<int>(std::lround(iCentre.x - CaptionFont::measure(*font, iText) / 2.0f));
    const int top = static_cast<int>(std::lround(iCentre.y - font->getHeight() / 2.0f));
    for (const char c : iText) {
        const std::uint8_t* coverage = nullptr;
        const int glyphWidth = font->getCharInfo(static_cast<unsigned char>(c), coverage);
        for (int gy = 0; gy < font->getHeight(); ++gy) {
            for (int gx = 0; gx < glyphWidth; ++gx) {
                blend(x + gx, top + gy, iColor, coverage[gy * glyphWidth + gx] / 255.0f);
            }
        }
        x += glyphWidth;
    }
    return true;
}

bool Canvas::savePng(const std::string& iPath) const {
    // Speed over size: the packer stores the pixels, not the file.
    stbi_write_png_compression_level = 1;
    // Rows are packed, so the stride is width * 4 bytes. The level set above is a global of stb
    // and stays set for later writes.
    return stbi_write_png(iPath.c_str(), mWidth, mHeight, 4, mPixels.data(), mWidth * 4) != 0;
}

// Even steps take the outer radius and odd ones the inner; starting at -pi/2 points up because y
// grows downwards. Five points give 10 vertices, 36 degrees apart. Zero points give an empty list,
// which polygon() cannot take.
std::vector<Point> Star(const Point iCentre, const int iPoints, const float iOuter, const float iInner) {
    std::vector<Point> points;
    const float pi = 3.14159265f;
    for (int i = 0; i < iPoints * 2; ++i) {
        const float radius = i % 2 == 0 ? iOuter : iInner;
        const float angle = -pi / 2 + i * pi / iPoints;
        points.push_back({iCentre.x + radius * std::cos(angle), iCentre.y + radius * std::sin(angle)});
    }
    return points;
}

} // namespace mkpics
