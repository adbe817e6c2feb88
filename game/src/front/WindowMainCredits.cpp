// The credits: the text of "credits.txt" rising over a full-screen picture at 40 pixels a second.

#include "WindowMain.h"

#include "data/QD_DataReport.h"

#include "KR_TickManager.h"

#include "engine2d/ClipGroup2D.h"
#include "gui/Button.h"
#include "win32/Stdio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kCreditsFile = "credits.txt";
// The file's last bytes are not shown.
constexpr long kCutBytes = 3;
constexpr int kLineHeight = 32;
constexpr int kExtraLines = 2;
constexpr float kScrollSpeed = 40.0f;
constexpr Rect2i kFullScreen(0, 0, 640, 480);
constexpr int kScreenHeight = 480;
constexpr int kStyle = 25;
constexpr int kCaptionFont = 0;

struct CloseFile {
    void operator()(std::FILE* const file) const { std::fclose(file); }
};

// The shown text: what was read of the file up to its cut end, line ends as LF. Empty, with a
// report, when the file is missing or shorter than the cut.
std::string ReadCredits() {
    const std::unique_ptr<std::FILE, CloseFile> file(win32::fopen(kCreditsFile, "r"));
    long length = -1;
    if (file != nullptr && std::fseek(file.get(), 0, SEEK_END) == 0) {
        length = std::ftell(file.get());
        std::rewind(file.get());
    }
    if (length < kCutBytes) {
        QD_report_data_error("WindowMain::buildCredits", "credits.txt: missing or too short, no credits shown");
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(length));
    const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get());
    const std::size_t end = std::min(read, static_cast<std::size_t>(length - kCutBytes));
    std::string text(buffer.data(), end);
    std::erase(text, '\r');
    return text;
}

} // namespace

void WindowMain::buildCredits() {
    const std::string text = ReadCredits();
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + kExtraLines;

    mCreditsBackground = new Button(kFullScreen, "", kStyle, "", kCaptionFont);
    mCreditsBackground->setEnabled(false);
    addComponent(mCreditsBackground);

    mCreditsText = new Button(Rect2i(0, 0, kFullScreen.w, lines * kLineHeight), text.c_str(), kStyle, "", kCaptionFont);
    mCreditsText->setPosition(0, kScreenHeight, true);
    mCreditsText->setColor(gColorWhite);
    mCreditsText->setEnabled(false);
    // A long file is many characters, each an image of its own: only those on screen are drawn.
    mCreditsClip = std::make_unique<ClipGroup2D>(kFullScreen);
    mCreditsText->setClipGroup(mCreditsClip.get());
    Color opaque = mCreditsText->getColor();
    opaque.setA(255);
    mCreditsText->setColor(opaque);
    addComponent(mCreditsText);
}

void WindowMain::scrollCredits() {
    mScrollRemainder += Korrin::KR_TickManager::getSingleton()->get_delta_tick() * kScrollSpeed;
    // Whole pixels only; the fraction waits for the next frames.
    const int rise = static_cast<int>(std::floor(mScrollRemainder));
    mScrollRemainder -= static_cast<float>(rise);
    if (rise > 0) {
        mCreditsText->setPosition(mCreditsText->getX(), mCreditsText->getY() - rise, true);
    }
}

void WindowMain::deleteCredits() {
    deleteChild(mCreditsText);
    deleteChild(mCreditsBackground);
    mCreditsClip.reset();
}
