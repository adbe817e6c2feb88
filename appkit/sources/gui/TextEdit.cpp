/*
 * Edits one text inside a frame, moving caret and selection by key and mouse and scrolling
 * sideways to keep the caret in view. The interface manager holds the key and mouse receivers, and
 * focus means being the key receiver there. mText holds the string, the caret and the selection;
 * after a change, ensureCaretVisible may alter mScroll and move the text. A key that changes the
 * text fires mCallback last, while setText and insertText do not fire it themselves. The clip
 * rectangle is recomputed on moves, resizes and each render.
 */
#include "TextEdit.h"

#include "ComponentGSManager.h"
#include "InterfaceManager.h"
#include "KeyEvent.h"
#include "TextEditGS.h"
#include "engine2d/ClipGroup2D.h"
#include "engine2d/Police.h"
#include "engine2d/Text.h"
#include "input/KeyCode.h"
#include "input/MouseEvent.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <algorithm>

namespace {

// The caret scrolls back into view when it comes closer than this to a side.
constexpr int kScrollBand = 16;
// The caret shows for the first 800 of every 1600 time units and is hidden for the rest.
constexpr Time kCaretShown{800};
constexpr Time kCaretPeriod{1600};

// A free function because its result is needed for the base constructor, before the edit exists.
// The cast relies on iStyle naming a text edit style.
int ContainerStyleOf(const int iStyle) {
    const ComponentGSManager* const styles = getApplicationGeneric()->getComponentGSManager();
    KIT_ASSERT(styles->getComponentGS(iStyle)->isTextEditGS());
    return static_cast<const TextEditGS*>(styles->getComponentGS(iStyle))->getContainerStyle();
}

InterfaceManager* Interface() {
    return getApplicationGeneric()->getInterfaceManager();
}

} // namespace

TextEdit::TextEdit(const Rect2i& iRect, const StringBase<char>& iText, const int iMaxLength, const Color iColor,
                   Police* iPolice, const int iSize, const int iStyle)
    : Container(iRect, ContainerStyleOf(iStyle)), mText(nullptr), mMaxLength(iMaxLength), mClipGroup2D(nullptr) {
    mBlinkTimer.restart();
    // A null font is allowed and replaced here, so the assertion below fails only if the fallback
    // is null too.
    if (iPolice == nullptr) {
        iPolice = POL(0);
    }
    // Before anything the edit owns exists.
    KIT_ASSERT(iPolice);
    mClipGroup2D = new ClipGroup2D(iRect);
    // A size of 0 means the font's own size.
    mText = iPolice->createText(getClientX(), getClientY(), getClientWidth(), iText, iColor,
                                iSize != 0 ? iSize : iPolice->getSize(), TEXT_FLAG_CURSOR | TEXT_FLAG_SELECTION);
    mText->setClipGroup(mClipGroup2D);
    // A fifth of the height, rounded down: height 24 gives 4 on each side.
    const int side = iRect.h / 5;
    setMargins(Rect2i(side, 0, side, 0));
    // The margins are the frame's: the text never draws over them.
    clipToClient();
    // Constructing an edit moves the key focus to it.
    takeFocus();
}

TextEdit::~TextEdit() {
    // The text goes first, so it does not outlive the clip group it was given.
    delete mText;
    delete mClipGroup2D;
}

const StringBase<char>& TextEdit::getText() const {
    return mText->getText();
}

void TextEdit::setText(const StringBase<char>& iText) {
    mText->setText(iText, true, false);
    // The new text may put the caret outside the visible strip.
    ensureCaretVisible();
}

void TextEdit::getSelectedText(StringBase<char>& oText) const {
    // Without a selection, start equals end and the result is empty.
    const int start = mText->getSelectionStart();
    oText = getText()
                .substr(static_cast<std::size_t>(start), static_cast<std::size_t>(mText->getSelectionEnd() - start))
                .c_str();
}

void TextEdit::setCaret(const int iIndex, const bool iExtendSelection) {
    mText->setCursorPos(iIndex, iExtendSelection);
    ensureCaretVisible();
}

// Replaces the selection, or inserts at the caret when there is none. A result over the limit
// returns false and changes nothing: with limit 10, length 9 and 2 characters selected, 3 new ones
// just fit, as 9 + 3 - 2 = 10.
bool TextEdit::insertText(const StringBase<char>& iText) {
    const StringBase<char>& text = getText();
    const int length = static_cast<int>(text.size());
    int start = mText->getSelectionStart();
    int end = mText->getSelectionEnd();
    // Without a selection the caret is the place, wherever an earlier change left the range.
    if (start == end) {
        start = end = mText->getCursorPos();
    }
    const int inserted = static_cast<int>(iText.size());
    if (mMaxLength < length + inserted - (end - start)) {
        return false;
    }
    // The whole string is put together before setText, because text refers to the string that
    // setText replaces.
    StringBase<char> edited = text.substr(0, static_cast<std::size_t>(start)).c_str();
    edited += iText;
    edited += text.substr(static_cast<std::size_t>(end)).c_str();
    mText->setText(edited, true, false);
    setCaret(start + inserted, false);
    return true;
}

void TextEdit::setEditable(const bool iEditable) {
    mEditable = iEditable;
    if (!iEditable && isFocused()) {
        Interface()->removeKeyReceiver(this);
        // Hidden here directly, because focusLost does nothing once mEditable is false.
        showCaretAndSelection(false);
    }
}

void TextEdit::takeFocus() {
    Interface()->setKeyReceiver(this);
}

bool TextEdit::isFocused() const {
    return Interface()->getKeyReceiver() == this;
}

// An empty list admits every character, but the font must have the character in either case.
bool TextEdit::isAllowed(const char iChar) const {
    const bool listed = mAllowedCharacters.empty() || mAllowedCharacters.find(iChar) != StringBase<char>::npos;
    return listed && mText->getPolice()->hasChar(iChar);
}

void TextEdit::ensureCaretVisible() {
    if (!mEditable) {
        return;
    }
    int caretX = 0;
    int caretY = 0;
    mText->getCursorCoordinates(mText->getCursorPos(), caretX, caretY);
    const int clientX = getClientX();
    const int clientWidth = getClientWidth();
    // With client x 100 and width 200, a caret from 116 to 284 is left alone. A client narrower
    // than twice the band has no such range, so the caret is then centred each time.
    if (clientX + kScrollBand <= caretX && caretX <= clientX + clientWidth - kScrollBand) {
        return;
    }
    // Adding mScroll turns the caret's drawn position into its place in the unscrolled text. In
    // the same client, a caret at 290 with no scroll gives 290 - 100 - 100 = 90, which brings it
    // to 200, the middle. The lower limit of 0 keeps the start of the text from moving right of
    // the client's edge.
    const int scroll = std::max(0, caretX + mScroll - clientX - clientWidth / 2);
    if (scroll != mScroll) {
        mScroll = scroll;
        placeText();
    }
}

void TextEdit::placeText() {
    mText->setPosition(getClientX() - mScroll, getClientY());
}

void TextEdit::clipToClient() {
    Rect2i client(getClientX(), getClientY(), getClientWidth(), getClientHeight());
    // Intersected with the parent's clip, so an edit partly scrolled out of its parent does not
    // draw its text outside it.
    if (mClipGroup != nullptr) {
        client = Intersection(client, mClipGroup->getRect());
    }
    mClipGroup2D->setRect(client.x, client.y, client.w, client.h);
}

void TextEdit::showCaretAndSelection(const bool iVisible) {
    mText->setCursorVisible(iVisible);
    mText->setSelectionVisible(iVisible);
}

int TextEdit::render() {
    // The parent's clip may have moved since: a list moves its items before its clip.
    clipToClient();
    // The frame comes first, so the text lies on top; if the frame fails, the text is not drawn.
    const int err = Container::render();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "TextEdit::render");
        return err;
    }
    return mText->render();
}

void TextEdit::refresh() {
    Container::refresh();
    placeText();
}

void TextEdit::update() {
    if (!isFocused()) {
        return;
    }
    const Time elapsed = mBlinkTimer.getTime();
    // This call leaves the caret as it was; the next one finds the timer near zero and shows it.
    if (elapsed >= kCaretPeriod) {
        mBlinkTimer.restart();
    } else {
        mText->setCursorVisible(elapsed < kCaretShown);
    }
}

int TextEdit::onMouseEvent(const MouseEvent& iEvent) {
    const int result = Container::onMouseEvent(iEvent);
    // A nonzero result means the container has used the event. An edit that is not editable takes
    // no focus and starts no selection.
    if (result != 0 || !mEditable) {
        return result;
    }
    const Point2i at = getEventPosition(iEvent);
    // While the edit already holds the mouse, a press counts only if it lies inside.
    if (iEvent.isPrimary(MOUSEEVENT_BUTTON_PRESSED) && (!isMouseReceiver() || contains(at))) {
        takeFocus();
        mBlinkTimer.restart();
        // Read before setCaret, which can scroll the text under the cursor.
        const int pressIndex = mText->getIndexAt(at.x, at.y);
        Interface()->setMouseReceiver(this);
        setCaret(pressIndex, false);
        return 1;
    }
    if (!isMouseReceiver()) {
        return 0;
    }
    // Dragging extends the selection from where the press put the caret. The timer restarts with
    // each move, so the caret does not blink off during a drag.
    if (iEvent.getType() == MOUSEEVENT_MOVE && iEvent.getCursorIndex() == 0) {
        mBlinkTimer.restart();
        setCaret(mText->getIndexAt(at.x, at.y), true);
    } else if (iEvent.isPrimary(MOUSEEVENT_BUTTON_RELEASED)) {
        mBlinkTimer.restart();
        Interface()->removeMouseReceiver(this);
    }
    // Moves and releases return 0 even when they were used; only the press returns 1.
    return 0;
}

int TextEdit::onKeyEvent(const KeyEvent& iEvent) {
    const int result = Container::onKeyEvent(iEvent);
    if (result != 0) {
        return result;
    }
    if (!isFocused() || !mEditable || (iEvent.getKind() != 0 && iEvent.getKind() != 1)) {
        return 0;
    }
    // Typing restarts the blink, so the caret stays visible while keys keep coming.
    mBlinkTimer.restart();
    const StringBase<char>& text = getText();
    const int length = static_cast<int>(text.size());
    const int caret = mText->getCursorPos();
    const int start = mText->getSelectionStart();
    const int end = mText->getSelectionEnd();
    const bool selected = start != end;
    bool changed = false;
    bool handled = true;
    switch (iEvent.getKey()) {
    case KEY_LEFT:
        // With a selection, the arrow drops it and goes to its near end instead of moving one
        // character.
        setCaret(selected ? start : std::max(caret - 1, 0), false);
        break;
    case KEY_RIGHT:
        setCaret(selected ? end : std::min(caret + 1, length), false);
        break;
    case KEY_DELETE:
    case KEY_BACKSPACE: {
        if (selected) {
            // Inserting nothing removes the selection and leaves the caret at its start.
            changed = insertText("");
            break;
        }
        // The character after the caret, or before it for a backspace.
        const int removed = iEvent.getKey() == KEY_DELETE ? caret : caret - 1;
        // Delete at the end and backspace at the start change nothing, yet the key still counts as
        // handled. In "abc" with the caret at 1, delete removes index 1 and the caret stays;
        // backspace removes index 0 and the caret goes to 0.
        if (removed < 0 || removed >= length) {
            break;
        }
        StringBase<char> edited = text;
        edited.erase(static_cast<std::size_t>(removed), 1);
        mText->setText(edited, true, false);
        setCaret(removed, false);
        changed = true;
        break;
    }
    case KEY_HOME:
        setCaret(0, false);
        break;
    case KEY_END:
        setCaret(length, false);
        break;
    default: {
        StringBase<char> accepted;
        for (int i = 0; i < iEvent.getCharCount(); ++i) {
            if (isAllowed(iEvent.getChar(i))) {
                accepted.push_back(iEvent.getChar(i));
            }
        }
        // A key with no acceptable character is reported as not handled. Text refused for its
        // length is still handled, but fires no callback.
        if (accepted.empty()) {
            handled = false;
        } else {
            changed = insertText(accepted);
        }
        break;
    }
    }
    // Fired after text and caret are both up to date, so the callback sees the final state.
    if (changed) {
        mCallback.fire(this);
    }
    return handled ? 1 : 0;
}

void TextEdit::focusLost() {
    if (mEditable) {
        showCaretAndSelection(false);
    }
}

void TextEdit::focusGained() {
    if (mEditable) {
        mText->setSelectionVisible(true);
        // update shows or hides the caret by the blink timer, and only if the edit is already the
        // key receiver.
        update();
    }
}

void TextEdit::setPosition(const int iX, const int iY, const bool iRefresh) {
    Container::setPosition(iX, iY, false);
    // Text and clip are moved even without a refresh, and the text keeps its scroll offset.
    placeText();
    clipToClient();
    if (iRefresh) {
        refresh();
    }
}

void TextEdit::setSize(const int iWidth, const int iHeight, const bool iRefresh) {
    Component::setSize(iWidth, iHeight, false);
    // With both of these margins at 0, as the constructor sets them, the text's size follows the
    // height; otherwise it stays.
    if (mMargins.y == 0 && mMargins.h == 0) {
        mText->setSize(iHeight);
    }
    clipToClient();
    if (iRefresh) {
        refresh();
    }
}
