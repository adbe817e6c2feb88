#pragma once
// A full-screen, modal window showing one start-up logo centred: the picture and the screen's
// background colour fade in, hold and fade out on the logo's times; then the background colour
// comes back, the end callback fires and the window closes itself. A press or a key ends it at once.

#include "ComponentCallback.h"
#include "WindowExt.h"
#include "utils/TimerBase.h"

#include <memory>

class Image2D;
struct LogoData;

class WindowLogo : public WindowExt {
public:
    // The logo must outlive the window. The first update runs here, so the first frame is faded out.
    WindowLogo(const LogoData* iLogo, ComponentCallbackFunction iEndFunction, void* iUserData, bool iFlag);
    ~WindowLogo() override;

    int render() override;
    void update() override;
    int onMouseEvent(const MouseEvent& iEvent) override;
    int onKeyEvent(const KeyEvent& iEvent) override;

private:
    void end();

    std::unique_ptr<Image2D> mImage;
    ComponentCallback mEndCallback;
    // Kept as given; nothing reads it.
    const bool mFlag;
    // The time spent in the current phase.
    TimerBase<Time> mTimer;
    // 0 fade in, 1 hold, 2 fade out, 3 end.
    int mPhase = 0;
    const LogoData* mLogo;
    Color mSavedBackground;
};
