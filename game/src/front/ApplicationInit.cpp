/*
 * Sets up the game's tables of texts, sounds, textures, fonts, skin entries, styles and logos,
 * then hands over to the kit's own init. The order matters: the setup options are read first
 * because later steps consult them, and the textures come before the logos that point at them.
 * Once the kit's init has succeeded, the info tips, the settings and the chosen skin are applied.
 * If it fails, its code goes back to the caller and none of those last steps run.
 */
#include "Application.h"

#include "QD_CursorManager.h"
#include "Settings.h"
#include "match/QD_GameManager.h"

#include "engine2d/PoliceThumbs.h"
#include "gui/InfoTip.h"
#include "gui/InterfaceManager.h"
#include "gui/LabelGS.h"
#include "gui/Skin.h"
#include "gui/SkinManager.h"
#include "main/Lang.h"
#include "sound/SoundManager.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cstdlib>
#include <ctime>
#include <iterator>

namespace {

// Each count must exceed the highest slot filled below: the text ids go up to 169's neighbour 164,
// the sounds to 4 and the textures to 3.
constexpr int kLangCount = 181;
constexpr int kSoundCount = 5;
constexpr int kTexGameCount = 4;
constexpr int kMouseTexture = 0;
constexpr int kLogoTextures[] = {2, 3};
constexpr int kPoliceCount = 2;
constexpr int kSheetExKind = 3;
constexpr int kSheetExCheckBoxStyle = 5;

constexpr Color kWhite(255, 255, 255, 255);
constexpr Color kBlack(0, 0, 0, 255);
constexpr Time kLogoHold(1500);
constexpr Time kLogoFade(1000);

struct SkinColorSlot {
    const char* key;
    Color fallback;
};

// The position in this table is the colour's slot number, and the text button styles refer to
// colours by that number. Reordering rows would recolour the buttons: slot 4, for instance, must
// stay the disabled grey.
constexpr SkinColorSlot kSkinColors[] = {
    {"SKIN_COLOR_BUTTON_DEFAULT_RELEASED", Color(0, 0, 0, 255)},
    {"SKIN_COLOR_BUTTON_DEFAULT_PRESSED", Color(255, 128, 0, 255)},
    {"SKIN_COLOR_BUTTON_DEFAULT_ROLLEDOVER", Color(128, 64, 0, 255)},
    {"SKIN_COLOR_BUTTON_DEFAULT_SHADOW", Color(0, 0, 0, 64)},
    {"SKIN_COLOR_BUTTON_DEFAULT_DISABLED", Color(128, 128, 128, 255)},
};

} // namespace

int Application::init() {
    // The menu draws the solo opponent before any match start seeds the generator.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The game manager listens to its messages before any window sends one.
    QD_GameManager::getSingleton()->set_cursors(&QD_CursorManager::getInstance());
    // Must come before initLogos, which reads the logo switch, and before the info tip and skin
    // steps at the end.
    mSetupOptions.load();
    // Loaded first, so that the messages of the steps below use the file's texts. A file that
    // could not be read leaves the built-in texts, which is enough to go on.
    initLangs();
    initSounds();
    initTextures();
    initFonts();
    initSkin();
    registerStyles();
    initLogos();
    initLabelStyles();
    // On failure the return below comes before loadSettings, so getSettings still gives null.
    const int err = ApplicationGeneric::init();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Application::init");
        return err;
    }
    InterfaceManager& interface = *getInterfaceManager();
    interface.setInfoTipEnabled(mSetupOptions.getInfotip());
    interface.getInfoTip()->setPolice(POL(0));
    loadSettings();
    applySkinName();
    return ERROR_OK;
}

// Puts the built-in texts in their slots before reading the file. A failed read is logged here and
// its code returned, but init carries on regardless.
int Application::initLangs() {
    Lang& lang = *getLang();
    lang.setLangCount(kLangCount);
    lang.setLang(160, "LANG_HELLO_WORLD", "Hello World");
    lang.setLang(161, "LANG_HELLO_AGAIN", "Hello again");
    lang.setLang(163, "LANG_OTHER_TEXT", "Other text");
    lang.setLang(164, "LANG_NOCHARACTER", "...");
    const int err = lang.init();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Application::initLangs");
    }
    return err;
}

void Application::initSounds() {
    SoundManager& sound = *getSoundManager();
    setUpChannels(sound);
    // Slot 0 gets no file: the button styles and the logos use index 0 where they name no sound.
    sound.setSoundCount(kSoundCount);
    sound.setSound(1, "data\\sons\\erreur.wav");
    sound.setSound(2, "data\\sons\\selectOption.wav");
    sound.setSound(3, "data\\sons\\clicBouton.wav");
    sound.setSound(4, "data\\sons\\other.wav");
}

void Application::initTextures() {
    setTexGameCount(kTexGameCount);
    loadTexGame(kMouseTexture, "mouse.png", true);
    // The slots come from kLogoTextures, the same array initLogos reads, so the two stay in step.
    loadTexGame(kLogoTextures[0], "logo.png", true);
    loadTexGame(kLogoTextures[1], "logo2.png", true);
}

void Application::initFonts() {
    setPoliceCount(kPoliceCount);
    // Font slot 0 is the one that the label styles and the info tip ask for.
    setPolice(0, new PoliceThumbs("Fonts\\Arial Narrow 32.fnt"));
}

void Application::initSkin() {
    SkinManager& skins = *getSkinManager();
    skins.setSkinsPath("data\\Ressources\\skins\\");
    skins.setSkinFileName("skin.ini");
    skins.setSkinTexCount(3);
    skins.setSkinTex(2, "SKIN_TEX_UNUSED", "unused.png");
    // Sized from the table, so a row added to kSkinColors is registered without another change.
    skins.setSkinColorCount(static_cast<int>(std::size(kSkinColors)));
    for (int slot = 0; slot < skins.getSkinColorCount(); ++slot) {
        skins.setSkinColor(slot, kSkinColors[slot].key, kSkinColors[slot].fallback);
    }
}

// Needs initTextures to have run, since each logo takes its texture from the game's table: logo 0
// uses texture 2 and logo 1 uses texture 3.
void Application::initLogos() {
    setLogoCount(static_cast<int>(std::size(kLogoTextures)));
    for (int index = 0; index < getLogoCount(); ++index) {
        LogoData* const logo = new LogoData;
        logo->texture = getTexGame(kLogoTextures[index]);
        logo->backgroundColor = kBlack;
        logo->sound = 0;
        logo->holdTime = kLogoHold;
        logo->fadeTime = kLogoFade;
        logo->fadeAlpha = true;
        setLogo(index, logo);
    }
    setShowLogos(mSetupOptions.getLogoIntro());
}

void Application::initLabelStyles() {
    mDefaultSheetStyle.setLabelPolice(0);
    mDefaultSheetStyle.setLabelColor(kWhite);
    mDefaultSheetStyle.setKind(0);
    LabelGS& label = *getDefaultLabelStyle();
    label.setPolice(0);
    label.setColor(kWhite);
    // Copied only after the plain sheet style is complete, so the two differ just in the kind and
    // the check box style set below.
    mDefaultSheetStyleEx = mDefaultSheetStyle;
    mDefaultSheetStyleEx.setKind(kSheetExKind);
    mDefaultSheetStyleEx.setCheckBoxStyle(kSheetExCheckBoxStyle);
}

void Application::loadSettings() {
    mSettings = new Settings;
    if (mSettings->loadFromFile() != ERROR_OK) {
        // The defaults hold, and the file is written anew at shutdown.
        delete mSettings;
        // A new object rather than a second use of the old one, so that nothing from a partial
        // read remains.
        mSettings = new Settings;
    }
}

// Looks the setup's skin up by name; a negative index means it was not found, and the first skin
// is taken instead.
void Application::applySkinName() {
    SkinManager& skins = *getSkinManager();
    const int found = skins.findSkin(mSetupOptions.getSkinName().c_str());
    if (found >= 0) {
        skins.setCurrentSkin(skins.getObject(found));
        return;
    }
    // The setup file then names a skin that exists.
    Skin* const first = skins.getObject(0);
    skins.setCurrentSkin(first);
    mSetupOptions.setSkinName(first->getName());
}
