#pragma once
// One logo of the application's start-up sequence, as its logo window shows it.

#include "utils/Color.h"
#include "utils/Time.h"

class Texture;

struct LogoData {
    // Shown centred on the screen; not owned.
    Texture* texture = nullptr;
    // The frame's clear colour while the logo is shown.
    Color backgroundColor;
    // Played on channel 0 when the logo opens; 0 for none.
    int sound = 0;
    // Fully shown for that long.
    Time holdTime;
    // The length of the fade-in and of the fade-out.
    Time fadeTime;
    // Fades through the picture's transparency, else through its brightness.
    bool fadeAlpha = true;
};
