#pragma once
// A one-line editable text field: a container (for its background) holding a text with a
// blinking caret and a selection. It edits from the keyboard while it is the key receiver,
// places the caret and the selection with the mouse, and scrolls the text sideways to keep the
// caret in view.

#include "ComponentCallback.h"
#include "Container.h"
#include "utils/TimerBase.h"

class Police;
class Text;

class TextEdit : public Container {
public:
    // Without a font the application's first; size 0 is the font's own. The style id must name a
    // text-edit style. The edit takes the key focus.
    TextEdit(const Rect2i& iRect, const StringBase<char>& iText, int iMaxLength, Color iColor, Police* iPolice,
             int iSize, int iStyle);
    ~TextEdit() override;

    // No callback.
    void setText(const StringBase<char>& iText);
    const StringBase<char>& getText() const;
    void getSelectedText(StringBase<char>& oText) const;
    void setCaret(int iIndex, bool iExtendSelection);
    // Replaces the selection, or inserts at the caret; refused whole, with false, when the text
    // would grow beyond the maximum length.
    bool insertText(const StringBase<char>& iText);
    // Read-only also gives up the key focus and hides caret and selection.
    void setEditable(bool iEditable);
    bool isEditable() const { return mEditable; }
    void takeFocus();
    bool isFocused() const;
    // Empty: any character the font can draw.
    void setAllowedCharacters(const StringBase<char>& iCharacters) { mAllowedCharacters = iCharacters; }
    // Called with the edit after each change made from the keyboard.
    ComponentCallback& getCallback() { return mCallback; }
    Text* getTextObject() const { return mText; }
    int getScroll() const { return mScroll; }

    int render() override;
    void refresh() override;
    // Blinks the caret while focused.
    void update() override;
    int onMouseEvent(const MouseEvent& iEvent) override;
    int onKeyEvent(const KeyEvent& iEvent) override;
    void focusLost() override;
    void focusGained() override;
    void setPosition(int iX, int iY, bool iRefresh) override;
    using Container::setPosition;
    void setSize(int iWidth, int iHeight, bool iRefresh) override;

private:
    // Scrolls to centre the caret when it leaves the band inside the client area.
    void ensureCaretVisible();
    void placeText();
    // To the client area within the parent's clip.
    void clipToClient();
    void showCaretAndSelection(bool iVisible);
    bool isAllowed(char iChar) const;

    TimerBase<Time> mBlinkTimer;
    Text* mText;
    int mScroll = 0;
    ComponentCallback mCallback;
    int mMaxLength;
    ClipGroup2D* mClipGroup2D;
    bool mEditable = true;
    StringBase<char> mAllowedCharacters;
};
