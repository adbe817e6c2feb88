/*
 * Builds lists of named pictures, each with a function that paints it on a canvas handed over
 * later; nothing is drawn while a list is being built. File names are put together from word
 * tables, and the same loop indices choose colours, symbols and states, so the order of those
 * tables matters. Buttons run one body per state and then tint and rim it, while stills share a
 * single rendering among their four names. The small helpers paint gauges, arrows, symbols and
 * tags by layering Canvas shapes, where later calls cover earlier ones.
 */
#include "mkpics/Pictures.h"

#include "Palette.h"
#include "Screens.h"
#include "ShownLayout.h"

#include "data/QD_GameTables.h"

#include <memory>
#include <optional>

namespace mkpics {

namespace {

// In the order of Look, as AddButton casts the index of a word here to that enum.
constexpr const char* kStates[] = {"Released", "Pressed", "RolledOver", "Disabled"};
// The order carries meaning for NinePart: 0 to 3 are edges, 4 to 7 corners and 8 the fill.
constexpr const char* kNineParts[] = {"BordureGauche", "BordureDroite", "BordureHaut",  "BordureBas", "CoinHautGauche",
                                      "CoinHautDroit", "CoinBasGauche", "CoinBasDroit", "Fond"};

// Class colours and symbols in class order.
constexpr Rgba kClassColours[QD_CLASS_COUNT] = {
    {60, 160, 60, 255},  {90, 40, 140, 255}, {235, 235, 245, 255}, {210, 120, 30, 255},
    {40, 120, 220, 255}, {70, 70, 70, 255},  {220, 60, 160, 255},  {215, 45, 40, 255},
};

// The values double as indices into kStates; reordering one without the other would put, say, the
// pressed look under the released name.
enum class Look { Released, Pressed, RolledOver, Disabled };
// The check boxes' and lifts' states, in their words' order.
constexpr const char* kThreeStates[] = {"Pressed", "Released", "RolledOver"};
// Paired by index with kThreeStates. Casting the index as AddButton does would be wrong here,
// since 0 is Pressed in this order and Released in Look.
constexpr Look kThreeStateLooks[] = {Look::Pressed, Look::Released, Look::RolledOver};
// The carets have their own order, Released first, paired by index with kCaretLooks.
constexpr const char* kCaretStates[] = {"Released", "Pressed", "RolledOver"};
constexpr Look kCaretLooks[] = {Look::Released, Look::Pressed, Look::RolledOver};

// Pressed is darker with a dark rim, rolled over lighter with a gold rim, disabled faded grey.
void ApplyState(Canvas& ioCanvas, const Look iLook) {
    // In each case the recolouring comes before the frame, so the rim keeps its exact colour. Were
    // the order swapped for RolledOver, the gold (255, 215, 0) would be lightened to (255, 225,
    // 64). Recolouring keeps alpha, so transparent areas stay transparent, except under the rim,
    // which is painted over them too.
    switch (iLook) {
    case Look::Released:
        break;
    case Look::Pressed:
        ioCanvas.recolour([](const Rgba c) { return Mix(c, kBlack, 0.3f); });
        ioCanvas.frame(3, Rgba{0, 0, 0, 200});
        break;
    case Look::RolledOver:
        ioCanvas.recolour([](const Rgba c) { return Mix(c, kWhite, 0.25f); });
        ioCanvas.frame(3, kHighlight);
        break;
    case Look::Disabled:
        ioCanvas.recolour([](const Rgba c) { return Mix(c, kGrey, 0.35f); });
        ioCanvas.frame(2, Rgba{110, 110, 110, 255});
        break;
    }
}

// Weights red, green and blue 3:6:1, close to how bright they look, for a range of 0 to 2550. The
// green slot colour (40, 190, 60) gives 120 + 1140 + 60 = 1320, just light enough for black ink;
// the red one (230, 40, 40) gives 970 and takes white.
bool IsDark(const Rgba c) {
    return c.r * 3 + c.g * 6 + c.b < 1300;
}

Point Centre(const Canvas& c) {
    return {c.width() / 2.0f, c.height() / 2.0f};
}

// A button's four state pictures, "<prefix><state>.png".
void AddButton(std::vector<Picture>& ioPictures, const std::string& iPrefix, const int iWidth, const int iHeight,
               const std::function<void(Canvas&)>& iDraw) {
    for (int state = 0; state < 4; ++state) {
        // The body and the state are captured by value because the closure outlives this call. The
        // state's tint goes on last, so it also affects symbols and captions that the body drew.
        ioPictures.push_back({iPrefix + kStates[state] + ".png", iWidth, iHeight, [iDraw, state](Canvas& c) {
                                  iDraw(c);
                                  ApplyState(c, static_cast<Look>(state));
                              }});
    }
}

// The same picture under the four state names, for components shown in one state only.
void AddStill(std::vector<Picture>& ioPictures, const std::string& iPrefix, const int iWidth, const int iHeight,
              const std::function<void(Canvas&)>& iDraw) {
    // Drawn once, for the first state asked for; the others copy it.
    const auto drawn = std::make_shared<std::optional<Canvas>>();
    // The four closures own the shared canvas together, so a finished picture stays in memory
    // until the last of them is destroyed. Nothing locks it, so the four are to be drawn one after
    // another.
    for (const char* const state : kStates) {
        ioPictures.push_back({iPrefix + state + ".png", iWidth, iHeight, [iDraw, drawn](Canvas& c) {
                                  if (!drawn->has_value()) {
                                      iDraw(c);
                                      // A copy of the whole canvas is kept, so the body should
                                      // start from an empty one: anything already on it would be
                                      // copied to the other states too.
                                      drawn->emplace(c);
                                  } else {
                                      // Replaces pixels and size alike; both canvases are meant to
                                      // have the same size, as the four entries are registered
                                      // with the same width and height.
                                      c = **drawn;
                                  }
                              }});
    }
}

// Shared by the bars and by the heart and drop beside them, so that each symbol matches its bar.
constexpr Rgba kLifeColour{235, 45, 35, 255};
constexpr Rgba kManaColour{45, 110, 245, 255};

// A bar drawn stretched to its width as it empties: the same in every column, a dark rim above
// and below a body lit from the top.
void Gauge(Canvas& c, const Rgba iColour) {
    c.gradient(Mix(iColour, kWhite, 0.12f), Mix(iColour, kBlack, 0.12f));
    c.rect(0, 0, c.width(), 1, Mix(iColour, kBlack, 0.55f));
    c.rect(0, c.height() - 1, c.width(), 1, Mix(iColour, kBlack, 0.55f));
}

// Drawn over the gauges: a bronze plate with a window for each bar, wide enough for the bars'
// places on the left and the right-hand panels, and a heart and a drop naming them.
void GaugeBackground(Canvas& c) {
    // The coordinates are fixed for the 170 x 40 plate registered in SkinPictures; another size
    // would need them moved.
    const Rgba bronze{120, 90, 50, 255};
    c.gradient(Mix(bronze, kWhite, 0.1f), Mix(bronze, kBlack, 0.45f));
    c.frame(2, Mix(bronze, kBlack, 0.6f));
    c.rect(2, 2, c.width() - 4, 1, Mix(bronze, kWhite, 0.45f));
    for (const int top : {8, 23}) {
        // The dark rectangle is one pixel larger on each side than the window cut into it, which
        // leaves a thin rim: for top = 8 the rim runs from row 7 to 20 and the window from 8 to
        // 19.
        c.rect(55, top - 1, 110, 14, Mix(bronze, kBlack, 0.7f));
        // The window must be erased before it is shaded. Blended straight over the opaque plate,
        // the shade would only darken the bronze; on cleared pixels it leaves black at alpha 60,
        // through which the bar shows.
        c.erase(56, top, 108, 12);
        // A light shade, so that an empty part reads as a trough over any arena.
        c.rect(56, top, 108, 12, Rgba{0, 0, 0, 60});
    }
    const Point heart{40, 14};
    // Two discs make the lobes and a triangle the point. Together they span rows 9 to 20, level
    // with the upper window.
    c.disc({heart.x - 3, heart.y - 1.5f}, 3.5f, kLifeColour);
    c.disc({heart.x + 3, heart.y - 1.5f}, 3.5f, kLifeColour);
    c.polygon({{heart.x - 6.4f, heart.y - 0.5f}, {heart.x + 6.4f, heart.y - 0.5f}, {heart.x, heart.y + 6}},
              kLifeColour);
    const Point drop{40, 30};
    // A disc with a triangle on top, its tip at y = 21 and its foot at 34.5, level with the lower
    // window.
    c.disc(drop, 4.5f, kManaColour);
    c.polygon({{drop.x - 4.2f, drop.y - 1.5f}, {drop.x + 4.2f, drop.y - 1.5f}, {drop.x, drop.y - 9}}, kManaColour);
}

// A triangle pointing up, down, left or right.
std::vector<Point> Arrow(const Point iCentre, const float iSize, const int iDirection) {
    // Indexed by direction, which must be 0 to 3. SkinPictures lists its lift names in this same
    // order.
    const Point tips[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const Point tip = tips[iDirection];
    // The tip's direction turned by a quarter, which gives the base its width whichever way the
    // arrow points.
    const Point side{-tip.y, tip.x};
    // The base lies 0.6 of the size behind the centre. Pointing down with size 8 at (16,16), the
    // corners are (16,24), (8,11.2) and (24,11.2).
    return {{iCentre.x + tip.x * iSize, iCentre.y + tip.y * iSize},
            {iCentre.x - tip.x * iSize * 0.6f + side.x * iSize, iCentre.y - tip.y * iSize * 0.6f + side.y * iSize},
            {iCentre.x - tip.x * iSize * 0.6f - side.x * iSize, iCentre.y - tip.y * iSize * 0.6f - side.y * iSize}};
}

// The class index chooses the shape, and an index without a case of its own gets the hexagon. The
// shapes are scaled so that they look alike in weight, not so that they fill the same box: the
// disc reaches 0.8 of the size, the ring 0.9, and the cross's round ends go past it.
void ClassSymbol(Canvas& c, const int iClass, const Point iAt, const float iSize, const Rgba iColour) {
    switch (iClass) {
    case 0:
        c.polygon(Star(iAt, 3, iSize, iSize / 2), iColour);
        break; // druid: leaf star
    case 1:
        c.polygon(Star(iAt, 5, iSize, iSize * 0.4f), iColour);
        break;
    case 2:
        c.disc(iAt, iSize * 0.8f, iColour);
        break;
    case 3:
        // Two points give four vertices, up, right, down and left, so with the inner radius at
        // half the diamond is twice as tall as it is wide.
        c.polygon(Star(iAt, 2, iSize, iSize * 0.5f), iColour);
        break; // a diamond
    case 4:
        c.polygon(Star(iAt, 8, iSize, iSize * 0.6f), iColour);
        break;
    case 5:
        c.line({iAt.x - iSize, iAt.y - iSize}, {iAt.x + iSize, iAt.y + iSize}, iSize * 0.4f, iColour);
        c.line({iAt.x + iSize, iAt.y - iSize}, {iAt.x - iSize, iAt.y + iSize}, iSize * 0.4f, iColour);
        break;
    case 6:
        c.ring(iAt, iSize * 0.75f, iSize * 0.3f, iColour);
        break;
    default:
        // Equal radii put the six vertices of a three-pointed star on one circle.
        c.polygon(Star(iAt, 3, iSize, iSize), iColour);
        break; // a hexagon
    }
}

// Tests the same words as SpellColour, and in both an unknown word falls through to the curse. A
// new type needs a branch in each, or its symbol and colour will not belong together.
void SpellSymbol(Canvas& c, const std::string& iType, const Point iAt, const float iSize) {
    const Rgba ink = kWhite;
    if (iType == "ATTACK") {
        // A lightning bolt, symmetric about its centre: each corner has a partner with both
        // offsets negated.
        c.polygon({{iAt.x + iSize * 0.3f, iAt.y - iSize},
                   {iAt.x - iSize * 0.5f, iAt.y + iSize * 0.1f},
                   {iAt.x, iAt.y + iSize * 0.1f},
                   {iAt.x - iSize * 0.3f, iAt.y + iSize},
                   {iAt.x + iSize * 0.5f, iAt.y - iSize * 0.1f},
                   {iAt.x, iAt.y - iSize * 0.1f}},
                  ink);
    } else if (iType == "SUMMON") {
        c.ring(iAt, iSize * 0.8f, iSize * 0.25f, ink);
        c.disc(iAt, iSize * 0.3f, ink);
    } else if (iType == "PROTECT") {
        c.polygon({{iAt.x - iSize * 0.8f, iAt.y - iSize * 0.8f},
                   {iAt.x + iSize * 0.8f, iAt.y - iSize * 0.8f},
                   {iAt.x + iSize * 0.8f, iAt.y},
                   {iAt.x, iAt.y + iSize},
                   {iAt.x - iSize * 0.8f, iAt.y}},
                  ink);
    } else if (iType == "HEAL") {
        // The round ends add a quarter of the size to each arm, so at size 9 the plus reaches
        // 11.25 from its centre.
        c.line({iAt.x, iAt.y - iSize}, {iAt.x, iAt.y + iSize}, iSize * 0.5f, ink);
        c.line({iAt.x - iSize, iAt.y}, {iAt.x + iSize, iAt.y}, iSize * 0.5f, ink);
    } else {
        c.polygon(Star(iAt, 4, iSize, iSize * 0.25f), ink); // curse
    }
}

Rgba SpellColour(const std::string& iType) {
    if (iType == "ATTACK")
        return {225, 85, 30, 255};
    if (iType == "SUMMON")
        return {140, 70, 210, 255};
    if (iType == "PROTECT")
        return {60, 130, 210, 255};
    if (iType == "HEAL")
        return {50, 170, 80, 255};
    return {100, 25, 80, 255};
}

// For the styles no screen shows: small, as nothing is drawn over them.
void Screen(Canvas& c, const Rgba iTop, const Rgba iBottom) {
    c.gradient(iTop, iBottom);
    // The two strides scatter the dots without a random generator. On 160 x 120, i = 5 gives 185 %
    // 160 = 25 and 265 % 120 = 25. Dots cut by an edge are clipped by the canvas.
    for (int i = 0; i < 12; ++i) {
        // Fixed sparkles, the same in every build.
        c.disc({float((i * 37) % c.width()), float((i * 53) % c.height())}, 2, Mix(iTop, kWhite, 0.5f));
    }
}

// An arrow pointing up and to the left, its point at the tip: outlined, filled with the colour.
void PointerArrow(Canvas& c, const Point iTip, const Rgba iOutline, const Rgba iFill) {
    // The outlines below are written relative to the tip; this moves them to where the tip
    // belongs.
    const auto at = [iTip](const std::vector<Point>& iPoints) {
        std::vector<Point> placed;
        for (const Point p : iPoints) {
            placed.push_back({iTip.x + p.x, iTip.y + p.y});
        }
        return placed;
    };
    // The outline is a full dark arrow and the fill a smaller one on top, so what stays visible
    // around the fill is the border. The order must not change, or the outline would hide the
    // fill.
    c.polygon(at({{0, 0}, {0, 24}, {7, 17}, {12, 28}, {16, 26}, {11, 16}, {20, 16}}), iOutline);
    c.polygon(at({{2, 5}, {2, 19}, {7.5f, 13.5f}, {13, 25}, {14, 24.5f}, {8.5f, 14}, {15, 14}}), iFill);
}

// A rounded tag of the player's colour with its name, as ink that reads on that colour.
void PlayerTag(Canvas& c, const CaptionFont& iFont, const float iX, const float iY, const float iW, const float iH,
               const Rgba iColour, const std::string& iPlayer) {
    // The inner plate is inset by one pixel with a radius one smaller, which leaves an even border
    // around the corners as well.
    c.roundedRect(iX, iY, iW, iH, 4, Mix(iColour, kBlack, 0.6f));
    c.roundedRect(iX + 1, iY + 1, iW - 2, iH - 2, 3, iColour);
    // The box leaves two pixels at the sides and one above and below, so a 28 x 18 tag offers 24 x
    // 16. A name that fits at no height is left out and the tag stays blank.
    c.text(iFont, iPlayer, {iX + iW / 2, iY + iH / 2}, static_cast<int>(iW) - 4, static_cast<int>(iH) - 2,
           IsDark(iColour) ? kWhite : kBlack);
}

void NinePart(std::vector<Picture>& ioPictures, const std::string& iPrefix, const Rgba iEdge, const Rgba iFill) {
    for (int part = 0; part < 9; ++part) {
        const bool fond = part == 8;
        ioPictures.push_back({iPrefix + kNineParts[part] + ".png", fond ? 32 : 16, fond ? 32 : 16,
                              [part, iEdge, iFill, fond](Canvas& c) {
                                  // Mix by 0.2 shades the edges and corners downwards, while the
                                  // fill is flat so that it can repeat or stretch without bands.
                                  c.gradient(fond ? iFill : iEdge, fond ? iFill : Mix(iEdge, kBlack, 0.2f));
                                  // Corners alone get a light stud in their middle.
                                  if (part >= 4 && !fond) {
                                      c.disc(Centre(c), 4, Mix(iEdge, kWhite, 0.5f));
                                  }
                              }});
    }
}

} // namespace

// A function-local static: built on the first call, and the returned reference stays valid for the
// rest of the program.
const std::vector<SkinLook>& Skins() {
    static const std::vector<SkinLook> kSkins = {
        {"Default", {205, 215, 235, 255}, {55, 75, 120, 255}},
        {"Ambre", {240, 220, 175, 255}, {120, 70, 20, 255}},
    };
    return kSkins;
}

std::vector<Picture> SkinPictures(const SkinLook& iSkin, const CaptionFont& iFont) {
    // The closures copy this pointer, not the font, so the font must outlive the returned
    // pictures. The skin is copied, so the caller's may go.
    const CaptionFont* const font = &iFont;
    const SkinLook skin = iSkin;
    std::vector<Picture> pictures;

    // No background is painted, so the folder stands on transparent pixels.
    pictures.push_back({"fileDir.png", 32, 32, [skin](Canvas& c) {
                            c.rect(4, 8, 24, 18, skin.dark);
                            c.rect(4, 5, 10, 4, skin.dark);
                        }});
    pictures.push_back({"containerLiftSelection.png", 32, 32, [skin](Canvas& c) {
                            // gradient writes alpha as given, so the whole picture becomes an even
                            // translucent tint.
                            c.gradient(Rgba{skin.dark.r, skin.dark.g, skin.dark.b, 120},
                                       Rgba{skin.dark.r, skin.dark.g, skin.dark.b, 120});
                        }});
    pictures.push_back({"unused.png", 32, 32, [skin](Canvas& c) { c.gradient(skin.light, skin.light); }});

    // The common body of the plain buttons, copied into each closure that uses it. It fills the
    // whole canvas, so symbols must be drawn after it.
    const auto plain = [skin](Canvas& c) {
        c.gradient(Mix(skin.light, kWhite, 0.5f), skin.light);
        c.frame(2, skin.dark);
    };
    AddButton(pictures, "ComboBoxButton", 32, 32, [plain, skin](Canvas& c) {
        plain(c);
        c.polygon(Arrow(Centre(c), 8, 1), skin.dark);
    });
    AddButton(pictures, "boutonDemo", shown::kStart.w, shown::kStart.h, plain);
    // The position in this list is passed to Arrow as the direction.
    const char* const lifts[] = {"Up", "Down", "Left", "Right"};
    for (int direction = 0; direction < 4; ++direction) {
        AddButton(pictures, std::string("LiftButton") + lifts[direction], 32, 32, [plain, skin, direction](Canvas& c) {
            plain(c);
            c.polygon(Arrow(Centre(c), 8, direction), skin.dark);
        });
    }

    // The screens' pictures are shown disabled: one look in every state.
    constexpr int screenW = shown::kScreenWidth;
    constexpr int screenH = shown::kScreenHeight;
    AddStill(pictures, "QD_BUTTON_WHITE_", screenW, screenH, [skin](Canvas& c) { MenuField(c, skin); });
    // The index names the picture and is also handed to MenuEntries, so kMenuWords needs at least
    // kEntryCount words.
    for (int i = 0; i < shown::kEntryCount; ++i) {
        AddStill(pictures, std::string("QD_BUTTON_MENU_") + kMenuWords[i] + "_", screenW, screenH,
                 [skin, font, i](Canvas& c) { MenuEntries(c, skin, *font, i); });
    }
    // Captions are written over it in black.
    AddStill(pictures, "QD_BUTTON_MENU_WHITE_", shown::kNotice.w, shown::kNotice.h,
             [skin](Canvas& c) { NoticeBack(c, skin); });
    AddStill(pictures, "QD_BUTTON_MENU_BLACK_", 160, 120, [](Canvas& c) {
        Screen(c, {50, 50, 60, 255}, {10, 10, 15, 255});
    });
    AddStill(pictures, "QD_BUTTON_MENU_RED_", 160, 120, [](Canvas& c) {
        Screen(c, {200, 50, 40, 255}, {90, 10, 10, 255});
    });
    AddStill(pictures, "QD_BUTTON_MENU_BACKGROUND_", 160, 120, [skin](Canvas& c) { Screen(c, skin.light, skin.dark); });
    AddStill(pictures, "QD_BUTTON_SELECTIONPLAYER_BACKGROUND_", screenW, screenH,
             [skin](Canvas& c) { SelectionField(c, skin); });

    // The markers sit on a portrait's corner; its middle band keeps the symbol and the name clear.
    constexpr int size = shown::kPortraitSize;
    for (int form = 0; form < QD_FORM_COUNT; ++form) {
        // Sexes vary fastest within a class: with two of them, form 5 is class 2, sex 1.
        const int cls = form / QD_SEX_COUNT;
        const int sex = form % QD_SEX_COUNT;
        AddButton(pictures,
                  std::string("QD_BUTTON_SELECTIONPLAYER_PERSO_CLASS_") + QD_CLASSES[cls] + "_SEX_" + QD_SEXES[sex] +
                      "_",
                  size, size, [font, cls, sex](Canvas& c) {
                      const Rgba colour = kClassColours[cls];
                      // Judged on the plain class colour, not on the gradient around it. Class 0,
                      // (60, 160, 60), gives 1200 and so takes white.
                      const Rgba ink = IsDark(colour) ? kWhite : kBlack;
                      c.gradient(Mix(colour, kWhite, 0.2f), Mix(colour, kBlack, 0.25f));
                      // Three layers share the height: the letter's box covers rows 2 to 18, the
                      // symbol about 20 to 48 and the name's box 50 to 62.
                      c.text(*font, sex == 0 ? "F" : "M", {size / 2.0f, 10}, 24, 16, ink);
                      ClassSymbol(c, cls, {size / 2.0f, 34}, 14, ink);
                      // The result is ignored, so a name too wide even at the smallest height is
                      // simply missing.
                      c.text(*font, QD_CLASSES[cls], {size / 2.0f, 56}, size - 6, 12, ink);
                  });
    }

    for (int p = 0; p < shown::kSlotCount; ++p) {
        const std::string player = "P" + std::to_string(p + 1);
        // kPlayerColours has four entries, so kSlotCount must not exceed four.
        const Rgba colour = kPlayerColours[p];
        AddStill(pictures, "QD_BUTTON_SELECTION_" + player + "_", shown::kMarkerWidth, shown::kMarkerHeight,
                 [font, colour, player](Canvas& c) {
                     PlayerTag(c, *font, 0, 0, float(c.width()), float(c.height()), colour, player);
                 });
        // Transparent but for an arrow pointing at the corner where the pointer is, and its tag.
        AddStill(pictures, "QD_CURSOR_" + player + "_", shown::kCursorSize, shown::kCursorSize,
                 [font, colour, player](Canvas& c) {
                     // The arrow's tail ends at x = 16 and the tag starts at 17, so they do not
                     // touch. The tag reaches (45, 40), and a smaller kCursorSize would clip it.
                     PointerArrow(c, {0, 0}, Mix(colour, kBlack, 0.65f), colour);
                     PlayerTag(c, *font, 17, 22, 28, 18, colour, player);
                 });
    }

    // The display shows its gauges and their background disabled: one look in every state.
    AddStill(pictures, "QD_LIFEBARBACK_", 170, 40, GaugeBackground);
    AddStill(pictures, "QD_LIFEBAR_", 100, 10, [](Canvas& c) { Gauge(c, kLifeColour); });
    AddStill(pictures, "QD_ENERGYBAR_", 100, 10, [](Canvas& c) { Gauge(c, kManaColour); });

    for (int cls = 0; cls < QD_CLASS_COUNT; ++cls) {
        for (int spell = 0; spell < QD_SPELL_COUNT; ++spell) {
            // Copied into a string for the closures, which choose both the symbol and the colour
            // by it.
            const std::string type = QD_SPELL_FILES[cls][0][spell];
            AddButton(pictures, "QD_ICON_SPELL_CL_" + std::to_string(cls) + "_SP_" + std::to_string(spell) + "_", 32,
                      32, [font, cls, spell, type](Canvas& c) {
                          const Rgba colour = SpellColour(type);
                          c.gradient(Mix(colour, kWhite, 0.25f), Mix(colour, kBlack, 0.3f));
                          // Set towards the upper left to leave the lower right corner for the
                          // number.
                          SpellSymbol(c, type, {13, 13}, 9);
                          c.frame(2, kClassColours[cls]);
                          // Drawn after the frame because the badge, spanning 16.5 to 31.5, lies
                          // over the rim in that corner.
                          c.disc({24, 24}, 7.5f, kBlack);
                          c.text(*font, std::to_string(spell), {24, 24}, 14, 11, kWhite);
                      });
        }
    }

    // Each call adds nine pictures, such as "fenetreFond.png".
    NinePart(pictures, "fenetre", skin.dark, skin.light);
    NinePart(pictures, "container", skin.dark, Mix(skin.light, kWhite, 0.4f));
    NinePart(pictures, "infotip", Mix(skin.dark, kWhite, 0.3f), Rgba{255, 250, 205, 255});
    NinePart(pictures, "containerLift", skin.dark, kWhite);

    for (int state = 0; state < 3; ++state) {
        for (const bool checked : {false, true}) {
            const Look look = kThreeStateLooks[state];
            pictures.push_back(
                {std::string("checkBox") + (checked ? "Checked" : "Unchecked") + kThreeStates[state] + ".png", 32, 32,
                 [skin, checked, look](Canvas& c) {
                     c.gradient(kWhite, kWhite);
                     c.frame(3, skin.dark);
                     if (checked) {
                         // Both strokes meet at (14,24), and their round ends close the joint.
                         c.line({8, 16}, {14, 24}, 4, skin.dark);
                         c.line({14, 24}, {25, 8}, 4, skin.dark);
                     }
                     // Comes last so that the tick is tinted too; its rim, up to three pixels
                     // wide, falls on the skin's own frame.
                     ApplyState(c, look);
                 }});
        }
    }

    const char* const parts[] = {"Up", "Middle", "Down"};
    // Each orientation gets three backgrounds and nine carets, 24 pictures in all.
    for (const char* const orientation : {"Vertical", "Horizontal"}) {
        for (const char* const part : parts) {
            pictures.push_back(
                {std::string("lift") + orientation + "Background" + part + ".png", 16, 16, [skin](Canvas& c) {
                     c.gradient(Mix(skin.light, skin.dark, 0.3f), Mix(skin.light, skin.dark, 0.3f));
                 }});
        }
        for (int state = 0; state < 3; ++state) {
            for (const char* const part : parts) {
                // The part comes before the state in the name, as in
                // "liftVerticalCarretUpPressed.png".
                pictures.push_back({std::string("lift") + orientation + "Carret" + part + kCaretStates[state] + ".png",
                                    16, 16, [skin, state](Canvas& c) {
                                        c.gradient(skin.dark, Mix(skin.dark, kBlack, 0.2f));
                                        // Looked up through kCaretLooks rather than cast, so the
                                        // order of the words can differ from that of Look. A
                                        // three-pixel rim leaves 10 x 10 of the 16 x 16 face.
                                        ApplyState(c, kCaretLooks[state]);
                                    }});
            }
        }
    }
    return pictures;
}

// These use fixed colours and no skin. The logos keep a pointer to the font, which must outlive
// the list.
std::vector<Picture> ImagePictures(const CaptionFont& iFont) {
    const CaptionFont* const font = &iFont;
    return {
        {"mouse.png", 32, 32,
         [](Canvas& c) {
             // With the tip at (2,2) the outline spans (2,2) to (22,30), inside the 32 x 32
             // picture.
             PointerArrow(c, {2, 2}, kBlack, kWhite);
         }},
        {"logo.png", 256, 128,
         [font](Canvas& c) {
             c.gradient({20, 30, 70, 255}, {5, 5, 20, 255});
             c.polygon(Star({40, 64}, 5, 30, 12), kHighlight);
             c.text(*font, "KORRIN", {150, 64}, 180, 60, kWhite);
         }},
        {"logo2.png", 256, 128,
         [font](Canvas& c) {
             c.gradient({90, 20, 20, 255}, {20, 5, 5, 255});
             c.ring({128, 64}, 50, 6, kHighlight);
             // Written after the ring: the caption's box runs from x = 28 to 228 and the ring from
             // 75 to 181, so the words may cross the band and must lie on top.
             c.text(*font, "ARCANE ARENA", {128, 64}, 200, 40, kWhite);
         }},
    };
}

} // namespace mkpics
