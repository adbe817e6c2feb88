#include "WindowInGame.h"

#include "Application.h"

#include "engine2d/Engine2D.h"

namespace {

constexpr int kInvisibleContainerStyle = 7;

} // namespace

WindowInGame::WindowInGame()
    : Window(GetApplication()->getEngine2D()->getScreenRect(), kInvisibleContainerStyle, false) {}

void WindowInGame::start() {}
