#pragma once
// The style of modal windows (button size and texts, the text's font, height, colour and
// margins) and its graphics, a text label inside the window. No window of the kit builds one;
// the style is the kit's default of id 9.

#include "ComponentGS.h"
#include "utils/Color.h"
#include "utils/Point2i.h"
#include "utils/Rect2i.h"
#include "utils/StringBase.h"

#include <vector>

class Container;
class Label;
class WindowModalG;

// One button of a modal window; its id is its index.
struct ButtonData {
    StringBase<char> mText;
    void* mPointer = nullptr;
    int mValue = 0;
    int mId = 0;
};

class WindowModalGS : public ComponentGS {
public:
    // The buttons "OK", "Oui", "Non" and "Annuler" of the language texts.
    WindowModalGS();

    int getType() const override { return CGS_TYPE_WINDOW_MODAL; }
    // Owned by the caller.
    virtual WindowModalG* createG(Container* iWindow) const = 0;
    // Entries added take their index as id.
    void resizeButtons(int iCount);
    const std::vector<ButtonData>& getButtons() const { return mButtonData; }

    Point2i mButtonSize{150, 32};
    int mValue1 = 0;
    std::vector<ButtonData> mButtonData;
    int mValue2 = 6;
    bool mFlag = false;
    int mValue3 = 0;
    int mValue4 = 1;
    int mTextPolice = 0;
    int mTextHeight = 40;
    int mValue5 = 16;
    int mValue6 = 32;
    Color mTextColor = gColorBlack;
    int mValue7 = 0;
    Color mSecondColor = gColorBlack;
    // Left, top, right, bottom.
    Rect2i mTextMargins;
};

class WindowModalG {
public:
    WindowModalG(const WindowModalGS* const iStyle, Container* const iWindow) : mStyle(iStyle), mWindow(iWindow) {}
    virtual ~WindowModalG() = default;
    WindowModalG(const WindowModalG&) = delete;
    WindowModalG& operator=(const WindowModalG&) = delete;

    virtual void setText(const StringBase<char>& iText) = 0;
    virtual void refresh() = 0;

protected:
    const WindowModalGS* const mStyle;
    Container* const mWindow;
};

class WindowModalGSSimple : public WindowModalGS {
public:
    WindowModalG* createG(Container* iWindow) const override;
};

class WindowModalGSimple : public WindowModalG {
public:
    // The label goes into the window, which deletes it with its children.
    WindowModalGSimple(const WindowModalGS* iStyle, Container* iWindow);

    void setText(const StringBase<char>& iText) override;
    void refresh() override;
    Label* getLabel() const { return mLabel; }

private:
    Label* mLabel;
};
