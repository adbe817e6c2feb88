#pragma once
// The full-screen window that plays a video file. While it exists every other window is hidden
// and the 2D engine clears to the colour asked for. No video decoder is built in: its first update
// logs that playback is unsupported, fires the end callback as a finished video would, and stops.

#include "ComponentCallback.h"
#include "Window.h"

class WindowPlayVideo : public Window {
public:
    // The flag is part of what the application hands over; without a decoder it changes nothing.
    WindowPlayVideo(const StringBase<char>& iFileName, ComponentCallbackFunction iEndFunction, void* iUserData,
                    bool iFlag, Color iBackgroundColor);
    // Shows every window again.
    ~WindowPlayVideo() override;

    void update() override;
    // Closes the window and gives the 2D engine its background colour back.
    virtual void stop();

private:
    ComponentCallback mEndCallback;
    StringBase<char> mFileName;
    Color mSavedBackground;
};
