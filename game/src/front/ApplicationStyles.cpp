/*
 * Fills a style table with the looks of the game's buttons, containers, lifts and check boxes,
 * each under a fixed slot number that screens use to name it. Kit defaults come first, then a
 * table of picture buttons, then two computed ranges for the character portraits and the spell
 * icons. The slot numbers tie everything together: composite styles refer to other styles by slot,
 * and the ranges must not run into their neighbours. Picture names keep an unfilled "%s" that this
 * code passes on as it is.
 */
#include "Application.h"

#include "data/QD_GameTables.h"

#include "gui/ButtonGS.h"
#include "gui/CheckBoxGS.h"
#include "gui/ComponentGSManager.h"
#include "gui/ContainerGS.h"
#include "gui/ContainerLiftGS.h"
#include "gui/LiftGS.h"
#include "utils/Point2i.h"
#include "utils/Rect2i.h"

#include <cstdio>
#include <string>

namespace {

// The kit's sound indices a click plays.
constexpr int kSoundNone = 0;
// These two match the slots filled by Application::initSounds: 2 is selectOption.wav and 3 is
// clicBouton.wav.
constexpr int kSoundSelectOption = 2;
constexpr int kSoundButtonClick = 3;

// Portraits start here and must end before slot 52, the first player selection button, which
// leaves room for 16 forms. They are registered after the button table, so a larger form count
// would replace those buttons.
constexpr int kFirstPortraitStyle = 36;
// The icons follow the energy bar in slot 64 and run to the end of the table. With 185 slots in
// all, 65 to 184 leaves room for 120 icons, so the class count times the spell count must not
// exceed that.
constexpr int kFirstSpellIconStyle = 65;

// Text colours from the skin's colour slots: 0 released, 1 pressed, 2 rolled over, 4 disabled,
// with the shadow of slot 3.
ButtonGSText* NewTextStyle() {
    // The first five arguments are slots of the skin's colour table, not colours, so they depend
    // on the row order of kSkinColors in the application's init.
    return new ButtonGSText(1, 0, 2, 3, 4, kSoundButtonClick, Point2i(1, 1));
}

} // namespace

// Only picks the running application's table; the filling is in a free function so that it can
// serve another table too.
void Application::registerStyles() {
    RegisterGameStyles(*getComponentGSManager());
}

void RegisterGameStyles(ComponentGSManager& ioStyles) {
    ComponentGSManager* const styles = &ioStyles;
    // Room for all the slots is made before the first style is set; raise kStyleCount when adding
    // a slot beyond 184.
    styles->reserveStyles(Application::kStyleCount);

    // Each call makes a separate object, so the plain button and the check box button do not share
    // one style.
    styles->setComponentGS(CGS_BUTTON_DEFAULT, NewTextStyle());
    styles->setComponentGS(CGS_BUTTON_CHECKBOX_DEFAULT, NewTextStyle());
    styles->setComponentGS(CGS_BUTTON_COMBO_BOX_DEFAULT, new ButtonGSSimple("CGS_BUTTON_COMBO_BOX_DEFAULT",
                                                                            "ComboBoxButton%s.png", kSoundButtonClick));
    styles->setComponentGS(CGS_CHECKBOX_DEFAULT,
                           new CheckBoxGSSimple("CGS_CHECKBOX_DEFAULT", "checkBox%s.png", kSoundSelectOption, false));
    styles->setComponentGS(
        CGS_CONTAINER_WINDOW_DEFAULT,
        new ContainerGS9Part("CGS_CONTAINER_WINDOW_DEFAULT", "fenetre%s.png", Rect2i(63, 55, 82, 58), false));
    styles->setComponentGS(
        CGS_CONTAINER_BORDERS_DEFAULT,
        new ContainerGS9Part("CGS_CONTAINER_BORDERS_DEFAULT", "container%s.png", Rect2i(4, 4, 4, 4), false));
    // Takes slot numbers rather than style objects. Both slots it names are filled further down in
    // this function, as are the four lift buttons that the lift style names.
    styles->setComponentGS(CGS_CONTAINER_LIFT, new ContainerLiftGS(CGS_CONTAINER_CONTAINERLIFT_BG, CGS_LIFT_DEFAULT));
    styles->setComponentGS(CGS_LIFT_DEFAULT,
                           new LiftGSSimple("CGS_LIFT_DEFAULT", "lift%s.png", CGS_BUTTON_LIFT_UP_DEFAULT,
                                            CGS_BUTTON_LIFT_DOWN_DEFAULT, CGS_BUTTON_LIFT_LEFT_DEFAULT,
                                            CGS_BUTTON_LIFT_RIGHT_DEFAULT));
    styles->setComponentGS(
        CGS_CONTAINER_INFOTIP_DEFAULT,
        new ContainerGS9Part("CGS_CONTAINER_INFOTIP_DEFAULT", "infotip%s.png", Rect2i(2, 2, 4, 4), false));
    styles->setComponentGS(
        CGS_CONTAINER_CONTAINERLIFT_BG,
        new ContainerGS9Part("CGS_CONTAINER_CONTAINERLIFT_BG", "containerLift%s.png", Rect2i(4, 4, 4, 4), false));

    // One row for each button style made of a single family of pictures. The lift buttons click;
    // the rows with plain numbers are silent. The name repeats the slot's identifier as text, so
    // the two have to be changed together.
    static const struct {
        int slot;
        const char* name;
        const char* pattern;
        int sound;
    } kButtons[] = {
        {CGS_BUTTON_LIFT_UP_DEFAULT, "CGS_BUTTON_LIFT_UP_DEFAULT", "LiftButtonUp%s.png", kSoundButtonClick},
        {CGS_BUTTON_LIFT_DOWN_DEFAULT, "CGS_BUTTON_LIFT_DOWN_DEFAULT", "LiftButtonDown%s.png", kSoundButtonClick},
        {CGS_BUTTON_LIFT_LEFT_DEFAULT, "CGS_BUTTON_LIFT_LEFT_DEFAULT", "LiftButtonLeft%s.png", kSoundButtonClick},
        {CGS_BUTTON_LIFT_RIGHT_DEFAULT, "CGS_BUTTON_LIFT_RIGHT_DEFAULT", "LiftButtonRight%s.png", kSoundButtonClick},
        {21, "CGS_DEMO_BUTTON", "boutonDemo%s.png", kSoundNone},
        {24, "CGS_QD_BUTTON_WHITE", "QD_BUTTON_WHITE_%s.png", kSoundNone},
        {25, "CGS_QD_BUTTON_MENU_WHITE", "QD_BUTTON_MENU_WHITE_%s.png", kSoundNone},
        {26, "CGS_QD_BUTTON_MENU_BLACK", "QD_BUTTON_MENU_BLACK_%s.png", kSoundNone},
        {27, "CGS_QD_BUTTON_MENU_RED", "QD_BUTTON_MENU_RED_%s.png", kSoundNone},
        {28, "CGS_QD_BUTTON_MENU_SOLO", "QD_BUTTON_MENU_SOLO_%s.png", kSoundNone},
        {29, "CGS_QD_BUTTON_MENU_MULTI", "QD_BUTTON_MENU_MULTI_%s.png", kSoundNone},
        {30, "CGS_QD_BUTTON_MENU_OPTIONS", "QD_BUTTON_MENU_OPTIONS_%s.png", kSoundNone},
        {31, "CGS_QD_BUTTON_MENU_CREDITS", "QD_BUTTON_MENU_CREDITS_%s.png", kSoundNone},
        {32, "CGS_QD_BUTTON_MENU_ECHOPPE", "QD_BUTTON_MENU_ECHOPPE_%s.png", kSoundNone},
        {33, "CGS_QD_BUTTON_MENU_GRIMOIRE", "QD_BUTTON_MENU_GRIMOIRE_%s.png", kSoundNone},
        {34, "CGS_QD_BUTTON_MENU_BACKGROUND", "QD_BUTTON_MENU_BACKGROUND_%s.png", kSoundNone},
        {35, "CGS_QD_BUTTON_SELECTIONPLAYER_BACKGROUND", "QD_BUTTON_SELECTIONPLAYER_BACKGROUND_%s.png", kSoundNone},
        {52, "CGS_QD_BUTTON_SELECTION_P1", "QD_BUTTON_SELECTION_P1_%s.png", kSoundNone},
        {53, "CGS_QD_BUTTON_SELECTION_P2", "QD_BUTTON_SELECTION_P2_%s.png", kSoundNone},
        {54, "CGS_QD_BUTTON_SELECTION_P3", "QD_BUTTON_SELECTION_P3_%s.png", kSoundNone},
        {55, "CGS_QD_BUTTON_SELECTION_P4", "QD_BUTTON_SELECTION_P4_%s.png", kSoundNone},
        {57, "CGS_QD_CURSOR_P1", "QD_CURSOR_P1_%s.png", kSoundNone},
        {58, "CGS_QD_CURSOR_P2", "QD_CURSOR_P2_%s.png", kSoundNone},
        {59, "CGS_QD_CURSOR_P3", "QD_CURSOR_P3_%s.png", kSoundNone},
        {60, "CGS_QD_CURSOR_P4", "QD_CURSOR_P4_%s.png", kSoundNone},
        {62, "CGS_QD_LIFEBARBACK", "QD_LIFEBARBACK_%s.png", kSoundNone},
        {63, "CGS_QD_LIFEBAR", "QD_LIFEBAR_%s.png", kSoundNone},
        {64, "CGS_QD_ENERGYBAR", "QD_ENERGYBAR_%s.png", kSoundNone},
    };
    for (const auto& button : kButtons) {
        styles->setComponentGS(button.slot, new ButtonGSSimple(button.name, button.pattern, button.sound));
    }

    // A form number packs class and sex together, with the sex varying fastest: dividing by the
    // sex count gives the class, and the remainder gives the sex. With two sexes, form 5 would be
    // class 2 and sex 1, in slot 36 + 5 = 41. The order of QD_CLASSES and QD_SEXES therefore
    // decides which picture each slot gets.
    for (int form = 0; form < QD_FORM_COUNT; ++form) {
        const std::string prefix = std::string("QD_BUTTON_SELECTIONPLAYER_PERSO_CLASS_") +
                                   QD_CLASSES[form / QD_SEX_COUNT] + "_SEX_" + QD_SEXES[form % QD_SEX_COUNT];
        styles->setComponentGS(kFirstPortraitStyle + form,
                               new ButtonGSSimple(("CGS_" + prefix).c_str(), (prefix + "_%s.png").c_str(), kSoundNone));
    }

    for (int c = 0; c < QD_CLASS_COUNT; ++c) {
        for (int s = 0; s < QD_SPELL_COUNT; ++s) {
            // The fixed part of the longer text, the pattern, takes 28 characters, which leaves 19
            // for the digits of both numbers before snprintf would cut it short.
            char name[48];
            char pattern[48];
            std::snprintf(name, sizeof name, "CGS_QD_ICON_SPELL_CL_%d_SP_%d", c, s);
            // The doubled percent sign leaves a literal "%s" in the result: class 2 and spell 3
            // give "QD_ICON_SPELL_CL_2_SP_3_%s.png".
            std::snprintf(pattern, sizeof pattern, "QD_ICON_SPELL_CL_%d_SP_%d_%%s.png", c, s);
            // The spells of one class sit side by side: class 0, spell 3 is slot 68, and class 1
            // begins QD_SPELL_COUNT slots after 65. Code that looks an icon up must use the same
            // formula.
            styles->setComponentGS(c * QD_SPELL_COUNT + s + kFirstSpellIconStyle,
                                   new ButtonGSSimple(name, pattern, kSoundNone));
        }
    }
}
