// The front end's pictures, in both skins, against the places the game's windows give the components
// that show them and the components laid over them: each picture is drawn at the size it is shown;
// what a screen's picture draws lies inside those components, nothing but a smooth field around
// them; the lit menu entry is the one under the pointer; the bar background's windows lie over the
// bars; a player cursor points from its corner at the pointer, with nothing drawn around it; every
// mage's name in the player selection keeps to its slot's plate.
// TS_PICTURE_DUMP=<folder> keeps the frames seen on the way, to look at.

#include "FramePicture.h"
#include "GameTestApplication.h"
#include "HUDFixture.h"

#include "avatar/QD_Avatar.h"
#include "avatar/QD_AvatarManager.h"
#include "data/QD_GameTables.h"
#include "front/QD_Cursor.h"
#include "front/QD_CursorManager.h"
#include "front/WindowMain.h"
#include "hud/QD_HUDPanel.h"

#include "KR_LanguageTable.h"
#include "KR_MessagePump.h"

#include "engine2d/Image2D.h"
#include "engine2d/TextThumbs.h"

#include "gui/Button.h"
#include "gui/ButtonG.h"
#include "gui/ComponentGSManager.h"
#include "gui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using State = WindowMain::MenuState;

constexpr const char* kSkins[] = {"Default", "Ambre"};
constexpr const char* kStates[] = {"Released", "Pressed", "RolledOver", "Disabled"};
constexpr const char* kMenuWords[] = {"SOLO", "MULTI", "OPTIONS", "CREDITS", "ECHOPPE", "GRIMOIRE"};
const char* const kClasses[] = {"DRUID", "BLACKMAGE",   "WHITEMAGE", "VODOU",
                                "BARD",  "NECROMANCER", "MENTALIST", "ELEMENTALIST"};

// The game's style slots of the pictures checked here.
constexpr int kMenuBackgroundStyle = 24;
constexpr int kNoticeStyle = 25;
constexpr int kFirstMenuStyle = 28;
constexpr int kSelectionStyle = 35;
constexpr int kFirstPortraitStyle = 36;
constexpr int kFirstMarkerStyle = 52;
constexpr int kStartStyle = 21;
constexpr int kFirstCursorStyle = 57;
constexpr int kBarBackStyle = 62;
// Between neighbours of a field, channel by channel; a word's or a plate's edge is far steeper.
constexpr int kFieldStep = 3;

const Rect2i kScreen(0, 0, GameTestApplication::kWidth, GameTestApplication::kHeight);

bool Inside(const Rect2i& iRect, const int iX, const int iY) {
    return iRect.x <= iX && iX < iRect.x + iRect.w && iRect.y <= iY && iY < iRect.y + iRect.h;
}

bool InsideAny(const std::vector<Rect2i>& iRects, const int iX, const int iY) {
    for (const Rect2i& rect : iRects) {
        if (Inside(rect, iX, iY)) {
            return true;
        }
    }
    return false;
}

int Step(const std::uint32_t iA, const std::uint32_t iB) {
    int step = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        step = std::max(step, std::abs(int(iA >> shift & 0xFF) - int(iB >> shift & 0xFF)));
    }
    return step;
}

Point2i Middle(const Rect2i& iRect) {
    return {iRect.x + iRect.w / 2, iRect.y + iRect.h / 2};
}

std::string Portrait(const int iForm) {
    return std::string("QD_BUTTON_SELECTIONPLAYER_PERSO_CLASS_") + kClasses[iForm / 2] + "_SEX_" +
           (iForm % 2 == 0 ? "FEMALE" : "MALE") + "_";
}

// Every state's picture of the prefix, in every skin, is as large as the component.
void ExpectShownSize(const std::string& iPrefix, const Rect2i& iComponent) {
    for (const char* const skin : kSkins) {
        for (const char* const state : kStates) {
            const auto [width, height] = DrawnPictureSize(skin, iPrefix + state);
            EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height),
                      std::to_string(iComponent.w) + "x" + std::to_string(iComponent.h))
                << skin << " " << iPrefix << state;
        }
    }
}

// A full-screen picture: outside the components over it, no pixel stands out from its neighbours,
// so every word and mark lies inside them (a transparent picture may be anything there).
void ExpectMarksInside(const DrawnPicture& iPicture, const std::vector<Rect2i>& iComponents, const std::string& iWhat) {
    std::vector<bool> covered(std::size_t(iPicture.width) * iPicture.height);
    for (int y = 0; y < iPicture.height; ++y) {
        for (int x = 0; x < iPicture.width; ++x) {
            covered[std::size_t(y) * iPicture.width + x] = InsideAny(iComponents, x, y);
        }
    }
    const auto inside = [&](const int iX, const int iY) { return covered[std::size_t(iY) * iPicture.width + iX]; };
    int outside = 0;
    for (int y = 0; y < iPicture.height; ++y) {
        for (int x = 0; x < iPicture.width; ++x) {
            if (inside(x, y)) {
                continue;
            }
            const bool mark = iPicture.alpha(x, y) != 0 && iPicture.alpha(x, y) != 255;
            const auto steep = [&](const int iX, const int iY) {
                return iX >= 0 && iY >= 0 && !inside(iX, iY) &&
                       Step(iPicture.rgb(x, y), iPicture.rgb(iX, iY)) > kFieldStep;
            };
            const bool edge = steep(x - 1, y) || steep(x, y - 1);
            const bool transparent = iPicture.alpha(x, y) == 0;
            outside += !transparent && (mark || edge) ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0) << iWhat << ": pixels of marks outside the components over it";
}

// What the game's windows showed, taken from their components.
struct Layout {
    Rect2i menuBackground;
    std::vector<Rect2i> entries;
    // The style of the picture shown with the pointer on each entry, and its place.
    std::vector<int> litStyles;
    Rect2i menuPicture;
    Point2i pointer;
    Rect2i cursor;
    std::vector<std::uint32_t> menuFrame;
    Rect2i selectionBackground;
    std::vector<Rect2i> portraits;
    std::vector<Rect2i> labels;
    std::vector<Rect2i> markers;
    Rect2i start;
    Rect2i notice;
};

bool HasStyle(const Component* const iComponent, const int iSlot) {
    const auto* const button = dynamic_cast<const Button*>(iComponent);
    return button != nullptr && button->getButtonG() != nullptr &&
           button->getButtonG()->getStyle() == GetApplication()->getComponentGSManager()->getComponentGS(iSlot);
}

// The rectangles of the window's components of the styles first to last, in the window's order.
std::vector<Rect2i> Rects(const WindowMain& iWindow, const int iFirst, const int iLast) {
    std::vector<Rect2i> rects;
    for (const Component* const child : iWindow.getComponents()) {
        for (int slot = iFirst; slot <= iLast; ++slot) {
            if (HasStyle(child, slot)) {
                rects.push_back(child->getRect());
            }
        }
    }
    return rects;
}

void Dump(GameTestApplication& ioApp, const char* iName) {
    if (const char* const folder = std::getenv("TS_PICTURE_DUMP")) {
        ioApp.dumpFrame();
        std::filesystem::copy_file("frame.tga", std::filesystem::path(folder) / (std::string(iName) + ".tga"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The rectangles moved into the frame of a picture shown over the component.
std::vector<Rect2i> InPicture(std::vector<Rect2i> iRects, const Rect2i& iPicture) {
    for (Rect2i& rect : iRects) {
        rect.x -= iPicture.x;
        rect.y -= iPicture.y;
    }
    return iRects;
}

// The menu's frame shows its words pixel for pixel as the pictures draw them: the entry picture
// blended over the background, each texel on its pixel.
void ExpectShownOneToOne(const Layout& iLayout, const DrawnPicture& iBackground, const DrawnPicture& iEntries) {
    ASSERT_EQ(iBackground.rgba.size(), iEntries.rgba.size());
    int probed = 0;
    int wrong = 0;
    for (const Rect2i& entry : iLayout.entries) {
        for (int y = entry.y; y < entry.y + entry.h; ++y) {
            for (int x = entry.x; x < entry.x + entry.w; ++x) {
                if (Inside(iLayout.cursor, x, y)) {
                    continue;
                }
                const int alpha = iEntries.alpha(x, y);
                std::uint32_t drawn = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const int below = int(iBackground.rgb(x, y) >> shift & 0xFF);
                    const int over = int(iEntries.rgb(x, y) >> shift & 0xFF);
                    drawn |= std::uint32_t((over * alpha + below * (255 - alpha) + 127) / 255) << shift;
                }
                ++probed;
                wrong += Step(GameTestApplication::Rgb(iLayout.menuFrame, x, y), drawn) > 12 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(probed, 100000);
    EXPECT_EQ(wrong, 0) << "pixels of the menu's frame off its pictures";
}

std::function<bool()> InState(GameTestApplication& iApp, const State iState) {
    return [&iApp, iState] { return iApp.getMainWindow() != nullptr && iApp.getMainWindow()->GetState() == iState; };
}

// From the main menu through its first entry, SOLO.
void EnterSoloSelection(GameTestApplication& ioApp) {
    const auto solo = [&ioApp] {
        const std::vector<Rect2i> entries = Rects(*ioApp.getMainWindow(), CGS_BUTTON_INVISIBLE, CGS_BUTTON_INVISIBLE);
        return entries.empty() ? Point2i(0, 0) : Middle(entries[0]);
    };
    ioApp.waitUntil(InState(ioApp, State::STATE_MENU), "the main menu");
    ioApp.pointAt(solo).press(0, true).press(0, false).waitUntil(InState(ioApp, State::STATE_SOLO),
                                                                 "the solo selection");
}

// Two computer mages more than the solo selection's own two, so that every slot shows its label.
void TakeTheLowerSlots() {
    QD_AvatarManager& avatars = QD_AvatarManager::getSingleton();
    for (const std::uint32_t slot : {2u, 3u}) {
        const std::uint16_t netid = avatars.create_avatar(0, 1);
        avatars.get_avatar(netid)->set_controller_id(QD_CONTROLLER_COMPUTER);
        avatars.get_avatar(netid)->set_slot(slot);
        Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_SLOT_TAKEN, netid, 0.0f);
    }
}

class PicturePlacementTest : public GameTest {
protected:
    // The walk runs once for the suite; both tests read what it saw.
    static const Layout& Walked() {
        static const Layout layout = Walk();
        return layout;
    }

private:
    // Through the main menu, with the pointer on each entry in turn, the solo selection with all
    // four slots taken, and a notice, keeping the places of what each screen shows.
    static Layout Walk() {
        Layout layout;
        GameTestApplication app;
        const auto in = [&app](const State iState) { return InState(app, iState); };
        const auto window = [&app]() -> const WindowMain& { return *app.getMainWindow(); };
        // Below the entries, with the cursor that follows it.
        layout.pointer = Point2i(500, 392);
        const Point2i aside = layout.pointer;
        app.waitUntil(in(State::STATE_MENU), "the main menu").pointAt(aside.x, aside.y).wait(2);
        app.then([&](GameTestApplication& ioApp) {
            layout.menuBackground = Rects(window(), kMenuBackgroundStyle, kMenuBackgroundStyle).at(0);
            layout.entries = Rects(window(), CGS_BUTTON_INVISIBLE, CGS_BUTTON_INVISIBLE);
            layout.menuPicture = Rects(window(), kFirstMenuStyle, kFirstMenuStyle + 5).at(0);
            layout.cursor = QD_CursorManager::getInstance().getCursor(0)->getRect();
            layout.menuFrame = ioApp.dumpFrame();
            Dump(ioApp, "menu");
        });
        const auto entry = [&layout](const int iEntry, const int iNudge) {
            return [&layout, iEntry, iNudge] {
                return iEntry < int(layout.entries.size()) ? Middle(layout.entries[iEntry]) + Point2i(iNudge, 0)
                                                           : Point2i(0, 0);
            };
        };
        for (int i = 0; i < 6; ++i) {
            app.pointAt(entry(i, 0)).pointAt(entry(i, 1)).wait(1).then([&, i](GameTestApplication& ioApp) {
                std::vector<int> shown;
                for (const Component* const child : window().getComponents()) {
                    for (int style = kFirstMenuStyle; style < kFirstMenuStyle + 6; ++style) {
                        shown.insert(shown.end(), HasStyle(child, style) ? 1 : 0, style);
                    }
                }
                layout.litStyles.push_back(shown.size() == 1 ? shown[0] : -1);
                Dump(ioApp, (std::string("menu_") + kMenuWords[i]).c_str());
            });
        }

        app.pointAt(entry(0, 0)).press(0, true).press(0, false).waitUntil(in(State::STATE_SOLO), "the solo selection");
        app.pointAt(aside.x, aside.y).then([](GameTestApplication&) { TakeTheLowerSlots(); });
        app.wait(2).then([&](GameTestApplication& ioApp) {
            layout.selectionBackground = Rects(window(), kSelectionStyle, kSelectionStyle).at(0);
            layout.portraits = Rects(window(), kFirstPortraitStyle, kFirstPortraitStyle + 15);
            layout.markers = Rects(window(), kFirstMarkerStyle, kFirstMarkerStyle + 3);
            layout.start = Rects(window(), kStartStyle, kStartStyle).at(0);
            for (const Component* const child : window().getComponents()) {
                if (dynamic_cast<const Label*>(child) != nullptr) {
                    layout.labels.push_back(child->getRect());
                }
            }
            Dump(ioApp, "selection");
        });

        app.press(1, true).press(1, false).waitUntil(in(State::STATE_MENU), "the main menu again");
        app.pointAt(entry(2, 0)).press(0, true).press(0, false).waitUntil(in(State::STATE_OPTIONS), "a notice");
        app.then([&](GameTestApplication& ioApp) {
            layout.notice = Rects(window(), kNoticeStyle, kNoticeStyle).at(0);
            Dump(ioApp, "notice");
        });
        EXPECT_EQ(app.runScript(), 0);
        return layout;
    }
};

} // namespace

TEST_F(PicturePlacementTest, ScreensAreDrawnAtTheirSizeWithTheirWordsAndMarksInTheirComponents) {
    const Layout& layout = Walked();
    ASSERT_EQ(layout.entries.size(), 6u);
    ASSERT_EQ(layout.portraits.size(), 16u);
    ASSERT_EQ(layout.labels.size(), 4u);
    ASSERT_EQ(layout.markers.size(), 4u);

    ExpectShownSize("QD_BUTTON_WHITE_", layout.menuBackground);
    for (const char* const word : kMenuWords) {
        ExpectShownSize(std::string("QD_BUTTON_MENU_") + word + "_", layout.menuPicture);
    }
    ExpectShownSize("QD_BUTTON_SELECTIONPLAYER_BACKGROUND_", layout.selectionBackground);
    for (int form = 0; form < 16; ++form) {
        ExpectShownSize(Portrait(form), layout.portraits[std::size_t(form)]);
    }
    ExpectShownSize("boutonDemo", layout.start);
    for (int slot = 0; slot < 4; ++slot) {
        ExpectShownSize("QD_BUTTON_SELECTION_P" + std::to_string(slot + 1) + "_", layout.markers[std::size_t(slot)]);
    }
    ExpectShownSize("QD_BUTTON_MENU_WHITE_", layout.notice);

    std::vector<Rect2i> selection = layout.portraits;
    selection.insert(selection.end(), layout.labels.begin(), layout.labels.end());
    selection.push_back(layout.start);
    const std::vector<Rect2i> entries = InPicture(layout.entries, layout.menuPicture);
    for (const char* const skin : kSkins) {
        SCOPED_TRACE(skin);
        ExpectMarksInside(LoadDrawnPicture(skin, "QD_BUTTON_WHITE_Disabled"),
                          InPicture(layout.entries, layout.menuBackground), "the menu's background");
        ExpectMarksInside(LoadDrawnPicture(skin, "QD_BUTTON_SELECTIONPLAYER_BACKGROUND_Disabled"),
                          InPicture(selection, layout.selectionBackground), "the selection's background");
        std::vector<DrawnPicture> menu;
        for (const char* const word : kMenuWords) {
            menu.push_back(LoadDrawnPicture(skin, std::string("QD_BUTTON_MENU_") + word + "_Disabled"));
            ExpectMarksInside(menu.back(), entries, word);
        }
        if (std::string(skin) == "Default") {
            ExpectShownOneToOne(layout, LoadDrawnPicture(skin, "QD_BUTTON_WHITE_Disabled"), menu[0]);
        }
        // With the pointer on entry i the picture shown differs from another entry's only in the
        // two entries: what lights up is the entry under the pointer.
        for (std::size_t i = 0; i < menu.size(); ++i) {
            EXPECT_EQ(layout.litStyles.at(i), kFirstMenuStyle + int(i));
            // Against the next entry's, each picture meets two others.
            const std::size_t j = (i + 1) % menu.size();
            if (menu[i].rgba.size() == menu[j].rgba.size()) {
                int inI = 0;
                int elsewhere = 0;
                for (int y = 0; y < menu[i].height; ++y) {
                    for (int x = 0; x < menu[i].width; ++x) {
                        const std::size_t at = (std::size_t(y) * menu[i].width + x) * 4;
                        if (std::equal(&menu[i].rgba[at], &menu[i].rgba[at] + 4, &menu[j].rgba[at])) {
                            continue;
                        }
                        inI += Inside(entries[i], x, y) ? 1 : 0;
                        elsewhere += Inside(entries[i], x, y) || Inside(entries[j], x, y) ? 0 : 1;
                    }
                }
                EXPECT_GT(inI, entries[i].w * entries[i].h / 2) << kMenuWords[i] << " lit, against " << kMenuWords[j];
                EXPECT_EQ(elsewhere, 0) << kMenuWords[i] << " against " << kMenuWords[j];
            }
        }
    }
}

TEST_F(PicturePlacementTest, ACursorPointsFromItsCornerAtThePointerWithNothingAroundIt) {
    const Layout& layout = Walked();
    ASSERT_FALSE(layout.menuFrame.empty());
    // The hot spot in the cursor picture's frame; the picture begins at its corner nearest to it.
    const Point2i hot = layout.pointer - layout.cursor.getPosition();
    const Point2i corner(std::max(hot.x, 0), std::max(hot.y, 0));
    ASSERT_LE(std::abs(hot.x - corner.x) + std::abs(hot.y - corner.y), 4) << "the cursor sits far off the pointer";
    for (int player = 1; player <= 4; ++player) {
        ExpectShownSize("QD_CURSOR_P" + std::to_string(player) + "_", layout.cursor);
    }
    for (const char* const skin : kSkins) {
        for (int player = 1; player <= 4; ++player) {
            for (const char* const state : kStates) {
                const std::string name = "QD_CURSOR_P" + std::to_string(player) + "_" + state;
                SCOPED_TRACE(std::string(skin) + " " + name);
                const DrawnPicture picture = LoadDrawnPicture(skin, name);
                ASSERT_FALSE(picture.rgba.empty());
                EXPECT_GT(picture.alpha(corner.x, corner.y), 128) << "its point";
                // Away from the point, the picture's edges are clear: no box around what it draws.
                int edges = 0;
                int opaque = 0;
                for (int y = 0; y < picture.height; ++y) {
                    for (int x = 0; x < picture.width; ++x) {
                        const bool edge = x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1;
                        const bool nearPoint = x + y < 30;
                        edges += edge && !nearPoint && picture.alpha(x, y) != 0 ? 1 : 0;
                        opaque += picture.alpha(x, y) != 0 ? 1 : 0;
                    }
                }
                EXPECT_EQ(edges, 0);
                EXPECT_LT(opaque, picture.width * picture.height / 4);
            }
        }
    }
    // On the screen, the cursor's right and bottom edges show the menu's background unchanged.
    const DrawnPicture background = LoadDrawnPicture("Default", "QD_BUTTON_WHITE_Disabled");
    ASSERT_EQ(Point2i(background.width, background.height), Point2i(kScreen.w, kScreen.h));
    int changed = 0;
    int probed = 0;
    const Rect2i& cursor = layout.cursor;
    for (int i = 0; i < cursor.w; ++i) {
        for (const Point2i p :
             {Point2i(cursor.x + cursor.w - 1, cursor.y + i), Point2i(cursor.x + i, cursor.y + cursor.h - 1)}) {
            if (Inside(kScreen, p.x, p.y)) {
                ++probed;
                changed +=
                    Step(GameTestApplication::Rgb(layout.menuFrame, p.x, p.y), background.rgb(p.x, p.y)) > 8 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(probed, 100);
    EXPECT_EQ(changed, 0);
}

namespace {

// A selection label's text as the window lays it out: the glyphs' boxes on the screen.
struct ShownName {
    int slot = 0;
    int form = 0;
    std::string text;
    std::string expected;
    int size = 0;
    std::vector<Rect2i> glyphs;
};

// The room a slot's plate leaves its name in the selection's picture: the longest run of one
// colour, the plate's fill, along the label's middle row (the other plate and the slot's colour
// break it), by the plate's rows there, its rim included.
Rect2i NameRoom(const DrawnPicture& iPicture, const Rect2i& iLabel) {
    const int y = iLabel.y + iLabel.h / 2;
    const int right = iLabel.x + iLabel.w;
    int start = 0;
    int length = 0;
    for (int x = iLabel.x; x < right;) {
        int end = x + 1;
        while (end < right && iPicture.rgb(end, y) == iPicture.rgb(x, y)) {
            ++end;
        }
        if (end - x > length) {
            start = x;
            length = end - x;
        }
        x = end;
    }
    // The fill may match the field where it is dark: the rim stands out from it.
    const int middle = start + length / 2;
    const std::uint32_t fill = iPicture.rgb(middle, y);
    const auto onPlate = [&](const int iY) {
        return iY >= 0 && iY < iPicture.height &&
               (iPicture.rgb(middle, iY) == fill || Step(iPicture.rgb(middle, iY), iPicture.rgb(0, iY)) > kFieldStep);
    };
    int top = y;
    int bottom = y;
    while (onPlate(top - 1)) {
        --top;
    }
    while (onPlate(bottom + 1)) {
        ++bottom;
    }
    return Rect2i(start, top, length, bottom - top + 1);
}

bool Contains(const Rect2i& iOuter, const Rect2i& iInner) {
    return iOuter.x <= iInner.x && iInner.x + iInner.w <= iOuter.x + iOuter.w && iOuter.y <= iInner.y &&
           iInner.y + iInner.h <= iOuter.y + iOuter.h;
}

// The label's slot from its place: even slots on the left, 0 and 1 on the upper row.
int SlotOfLabel(const Rect2i& iLabel) {
    return (iLabel.x > GameTestApplication::kWidth / 3 ? 1 : 0) + (iLabel.y > GameTestApplication::kHeight / 2 ? 2 : 0);
}

class SelectionNamesTest : public GameTest, public testing::WithParamInterface<const char*> {};

} // namespace

// The solo selection with all four slots taken, each slot showing every mage in turn: each name,
// as the label lays it out, lies inside the room its slot's plate leaves it in the skin's picture
// (so never on the other label's plate), at a size still easy to read.
TEST_P(SelectionNamesTest, EveryNameLiesInsideItsSlotsPlate) {
    const std::string skin = GetParam();
    WriteFile("data/setup.ini", "LogoIntro = 0\nSkinName = " + skin + "\n");
    std::vector<ShownName> names;
    std::vector<Rect2i> labels(4);
    int fontSize = 0;
    {
        GameTestApplication app;
        EnterSoloSelection(app);
        // The player's cursor, which follows the pointer, off the labels.
        app.pointAt(620, 470).then([](GameTestApplication&) { TakeTheLowerSlots(); });
        for (int round = 0; round < QD_FORM_COUNT; ++round) {
            app.then([round](GameTestApplication&) {
                for (const auto& [netid, avatar] : QD_AvatarManager::getSingleton().get_avatars()) {
                    const int form = (round + int(avatar->get_player_index())) % QD_FORM_COUNT;
                    avatar->set_class_and_sex(form / QD_SEX_COUNT, form % QD_SEX_COUNT);
                    Korrin::KR_MessagePump::sendMessage(Korrin::KR_MSG_SLOT_AVATAR_CHANGED, netid, 0.0f);
                }
            });
            app.wait(1).then([&, round](GameTestApplication& ioApp) {
                fontSize = GetApplication()->getPolice(0)->getSize();
                for (const Component* const child : ioApp.getMainWindow()->getComponents()) {
                    const auto* const label = dynamic_cast<const Label*>(child);
                    if (label == nullptr) {
                        continue;
                    }
                    const auto& text = dynamic_cast<const TextThumbs&>(*label->getText());
                    ShownName name;
                    name.slot = SlotOfLabel(label->getRect());
                    name.form = (round + name.slot) % QD_FORM_COUNT;
                    name.text = text.getText().c_str();
                    name.expected = Korrin::KR_LanguageTable::getSingleton()->get(QD_AVATAR_KEYS[name.form]).c_str();
                    name.size = text.getSize();
                    for (int i = 0; i < int(text.getText().size()); ++i) {
                        const Image2D* const glyph = text.getImage(i);
                        if (glyph != nullptr && glyph->getTexture() != nullptr) {
                            name.glyphs.emplace_back(int(glyph->getX()), int(glyph->getY()), int(glyph->getWidth()),
                                                     int(glyph->getHeight()));
                        }
                    }
                    labels[std::size_t(name.slot)] = label->getRect();
                    names.push_back(name);
                }
                Dump(ioApp, ("names_" + std::string(GetParam()) + "_" + std::to_string(round)).c_str());
            });
        }
        app.press(1, true).press(1, false).waitUntil(InState(app, State::STATE_MENU), "the main menu again");
        EXPECT_EQ(app.runScript(), 0);
    }
    ASSERT_EQ(names.size(), std::size_t(4 * QD_FORM_COUNT));

    const DrawnPicture picture = LoadDrawnPicture(skin, "QD_BUTTON_SELECTIONPLAYER_BACKGROUND_Disabled");
    ASSERT_EQ(Point2i(picture.width, picture.height), Point2i(kScreen.w, kScreen.h));
    std::vector<Rect2i> rooms;
    for (const Rect2i& label : labels) {
        rooms.push_back(NameRoom(picture, label));
        EXPECT_GT(rooms.back().w, label.w / 2) << "a slot's plate";
    }
    // The plates of a row lie apart.
    EXPECT_LT(rooms[0].x + rooms[0].w, rooms[1].x);
    EXPECT_LT(rooms[2].x + rooms[2].w, rooms[3].x);
    for (const ShownName& name : names) {
        SCOPED_TRACE("slot " + std::to_string(name.slot) + ", " + name.expected);
        EXPECT_EQ(name.text, name.expected);
        EXPECT_GE(name.size * 4, fontSize * 3) << "drawn too small to read";
        EXPECT_EQ(name.glyphs.size(), name.expected.size());
        const Rect2i& room = rooms[std::size_t(name.slot)];
        for (const Rect2i& glyph : name.glyphs) {
            EXPECT_TRUE(Contains(room, glyph))
                << "a glyph at " << glyph.x << "," << glyph.y << " " << glyph.w << "x" << glyph.h << " off the room "
                << room.x << "," << room.y << " " << room.w << "x" << room.h;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, SelectionNamesTest, testing::ValuesIn(kSkins));

namespace {

class BarBackPlacementTest : public HUDTest {};

} // namespace

// Each panel's bars, at their full width, show through the bar background's windows, which are no
// wider than the bars' places on the left and right-hand panels.
TEST_F(BarBackPlacementTest, TheBarBackgroundsWindowsLieOverTheBars) {
    Add(0, 0);
    Add(1, 1);
    Add(QD_CONTROLLER_COMPUTER, 2);
    Add(QD_CONTROLLER_COMPUTER, 3);
    hud.init(mWindow);
    std::vector<Rect2i> places;
    Point2i backSize;
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
        const QD_HUDPanel* const panel = hud.get_panel(slot);
        ASSERT_NE(panel, nullptr);
        const Component& back = *panel->get_container().getComponent(1);
        ASSERT_TRUE(HasStyle(&back, kBarBackStyle));
        backSize = Point2i(back.getWidth(), back.getHeight());
        for (const Button* const bar : {&panel->get_life_gauge().get_bar(), &panel->get_mana_gauge().get_bar()}) {
            ASSERT_EQ(bar->getWidth(), 100) << "at its full width";
            places.emplace_back(bar->getX() - back.getX(), bar->getY() - back.getY(), bar->getWidth(),
                                bar->getHeight());
        }
    }
    ExpectShownSize("QD_LIFEBARBACK_", Rect2i(0, 0, backSize.x, backSize.y));
    for (const char* const skin : kSkins) {
        const DrawnPicture picture = LoadDrawnPicture(skin, "QD_LIFEBARBACK_Disabled");
        ASSERT_FALSE(picture.rgba.empty());
        int covered = 0;
        int stray = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const bool bar = InsideAny(places, x, y);
                // A window's rim may lie a pixel or two off its bar.
                bool near = false;
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        near = near || InsideAny(places, x + dx, y + dy);
                    }
                }
                covered += bar && picture.alpha(x, y) > 80 ? 1 : 0;
                if (!bar && !near && picture.alpha(x, y) < 255) {
                    ADD_FAILURE() << skin << ": a window at " << x << "," << y << " off the bars";
                    ++stray;
                }
            }
        }
        EXPECT_EQ(covered, 0) << skin << ": bar pixels under the background";
        EXPECT_EQ(stray, 0) << skin << ": windows off the bars";
    }
}
