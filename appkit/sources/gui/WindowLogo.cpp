/*
 * Shows a start-up logo in phases that update steps through. Each update turns the time spent in
 * the current phase into an alpha, which sets the picture's colour and mixes the screen's
 * background between its saved colour and the logo's. The last phase, a press or a key leads to
 * end, which undoes the background change, stops the sound, reports to the callback and asks for
 * the close.
 */
#include "WindowLogo.h"

#include "ComponentGSManager.h"
#include "KeyEvent.h"
#include "engine2d/Engine2D.h"
#include "engine2d/Image2D.h"
#include "input/MouseEvent.h"
#include "main/ApplicationGeneric.h"
#include "main/LogoData.h"
#include "sound/SoundManager.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

namespace {

constexpr int kLogoChannel = 0;

// The order matters, since update reaches the next phase by adding one.
enum LogoPhase : int {
    PHASE_FADE_IN = 0,
    PHASE_HOLD = 1,
    PHASE_FADE_OUT = 2,
    PHASE_END = 3,
};

Engine2D* Engine() {
    return getApplicationGeneric()->getEngine2D();
}

// 0 to 255 over the duration; a zero duration is already over.
int FadeAlpha(const Time iElapsed, const Time iDuration) {
    // 250 ms of 1000 gives 63, cut from 63.75. The comparison also keeps a zero duration away from
    // the division.
    return iElapsed >= iDuration ? 255 : 255 * iElapsed.getMilliseconds() / iDuration.getMilliseconds();
}

// Opaque. Each product is cut toward zero, so no channel sum can pass 255.
Color Blend(const Color& iFrom, const Color& iTo, const float iAmount) {
    Color blend = iFrom * (1.0f - iAmount) + iTo * iAmount;
    return blend.setA(255);
}

} // namespace

WindowLogo::WindowLogo(const LogoData* const iLogo, const ComponentCallbackFunction iEndFunction, void* const iUserData,
                       const bool iFlag)
    : WindowExt(Engine()->getScreenRect(), false, CGS_CONTAINER_INVISIBLE, true, false), mFlag(iFlag), mLogo(iLogo) {
    mEndCallback.set(iEndFunction, iUserData);
    Engine2D* const engine = Engine();
    mImage.reset(
        engine->createImage2D(0.0f, 0.0f, mLogo->texture, IMAGE2D_MODE_TEXTURE_SIZE, 0.0f, 0.0f, gColorWhite, nullptr));
    const Point2i size(static_cast<int>(mImage->getWidth()), static_cast<int>(mImage->getHeight()));
    // A picture 300 wide on a screen 800 wide starts at x 250; one wider than the screen gets a
    // negative x.
    mImage->setPosition((engine->getWidth() - size.x) / 2, (engine->getHeight() - size.y) / 2);
    mImage->setColor(gColorZero);
    mTimer.restart();
    // Read before the logo's colour replaces it, as both update and end need the earlier colour.
    mSavedBackground = engine->getBackgroundColor();
    engine->setBackgroundColor(mLogo->backgroundColor);
    if (mLogo->sound != 0) {
        SoundManager* const sound = getApplicationGeneric()->getSoundManager();
        sound->play(kLogoChannel, kLogoChannel, mLogo->sound, sound->getChannelVolumeByGroup(kLogoChannel), false,
                    false);
    }
    // Runs last because it uses the image, the timer and the saved background. It also replaces
    // the logo's full background colour with the blend for the start of the fade.
    update();
}

WindowLogo::~WindowLogo() = default;

int WindowLogo::render() {
    int err = WindowExt::render();
    if (err == ERROR_OK) {
        err = mImage->render();
    }
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "WindowLogo::render");
    }
    return err;
}

void WindowLogo::update() {
    // The phase moves on after its last alpha is computed, so the end comes one update later.
    if (mPhase == PHASE_END) {
        end();
        return;
    }
    const Time elapsed = mTimer.getTime();
    const Time duration = mPhase == PHASE_HOLD ? mLogo->holdTime : mLogo->fadeTime;
    const int alpha = mPhase == PHASE_FADE_IN    ? FadeAlpha(elapsed, duration)
                      : mPhase == PHASE_FADE_OUT ? 255 - FadeAlpha(elapsed, duration)
                                                 : 255;
    // The alpha above still belongs to the old phase, so a fade-in finishes on 255 and a fade-out
    // on 0. At most one phase passes per update, and time beyond its duration is not carried over.
    if (elapsed >= duration) {
        ++mPhase;
        mTimer.restart();
    }
    Engine()->setBackgroundColor(Blend(mSavedBackground, mLogo->backgroundColor, static_cast<float>(alpha) / 255.0f));
    // With fadeAlpha the picture's opacity changes; otherwise it stays opaque and its colour goes
    // to and from black. Alpha 63 gives white at 63 or an opaque grey of 63.
    mImage->setColor(mLogo->fadeAlpha ? Color(255, 255, 255, alpha) : Color(alpha, alpha, alpha, 255));
}

int WindowLogo::onMouseEvent(const MouseEvent& iEvent) {
    Container::onMouseEvent(iEvent);
    if (iEvent.getType() == MOUSEEVENT_BUTTON_PRESSED) {
        end();
    }
    return 1;
}

int WindowLogo::onKeyEvent(const KeyEvent& iEvent) {
    WindowExt::onKeyEvent(iEvent);
    if (iEvent.getKind() == 0) {
        end();
    }
    return 1;
}

void WindowLogo::end() {
    // Restored before the callback, so that a window created there, such as another logo, saves
    // the original colour and not this logo's.
    Engine()->setBackgroundColor(mSavedBackground);
    if (mLogo->sound != 0) {
        getApplicationGeneric()->getSoundManager()->stopChannel(kLogoChannel);
    }
    mEndCallback.fire(this);
    close();
}
