#include "WindowMain.h"

#include "Application.h"

#include "engine2d/Engine2D.h"

namespace {

constexpr int kInvisibleContainerStyle = 7;

} // namespace

WindowMain::WindowMain()
    : Window(GetApplication()->getEngine2D()->getScreenRect(), kInvisibleContainerStyle, false) {}

WindowMain::~WindowMain() {
    deleteAllComponents();
    if (gApplication != nullptr) {
        gApplication->forgetMainWindow();
    }
}

void WindowMain::show() {}
