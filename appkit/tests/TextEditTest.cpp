// Text edits: typing within the length limit, the editing keys, the caret and selection by mouse,
// the sideways scroll and the caret's blink.

#include "AssertCatcher.h"
#include "FakeClock.h"
#include "WidgetFixture.h"

#include "engine2d/Text.h"
#include "gui/KeyEvent.h"
#include "gui/TextEdit.h"
#include "gui/TextEditGS.h"
#include "input/KeyCode.h"

namespace {

// Client area from x 104, 192 wide: the margins are a fifth of the height on each side.
const Rect2i kRect(100, 100, 200, 20);

// Puts a text edit on the fixture's interface and drives it by key events, caret calls and mouse
// moves. The graphic style has to be registered in SetUp, before the first edit is built with it.
class TextEditTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        mStyles->setComponentGS(CGS_TEXT_EDIT, new TextEditGS(CGS_CONTAINER_INVISIBLE));
    }
    // Creates an edit whose callback adds one to mCalls, then shows it. Edits made in the same
    // test share that counter.
    TextEdit* ShowEdit(const char* const iText, const int iMaxLength) {
        auto* const edit = new TextEdit(kRect, iText, iMaxLength, gColorBlack, nullptr, 0, CGS_TEXT_EDIT);
        edit->getCallback().set([](Component*, void* const iCalls) { ++*static_cast<int*>(iCalls); }, &mCalls);
        Show(edit);
        return edit;
    }
    // Sends the event straight to the edit, past the interface's choice of receiver. The result is
    // 1 when the edit consumed the key and 0 when it did not.
    static int Key(TextEdit& iEdit, const int iKey, const char* const iChars = "") {
        return iEdit.onKeyEvent(KeyEvent(iKey, iChars, 0));
    }
    // The characters of the event are what gets inserted; the key code is KEY_A whatever they are.
    static int Type(TextEdit& iEdit, const char* const iChars) { return Key(iEdit, KEY_A, iChars); }
    // The first call drops any old selection and sets the anchor, the second moves the caret away
    // from it. Equal indices give a bare caret, and iTo may lie before iFrom.
    static void Select(TextEdit& iEdit, const int iFrom, const int iTo) {
        iEdit.setCaret(iFrom, false);
        iEdit.setCaret(iTo, true);
    }
    static std::string Selected(const TextEdit& iEdit) {
        StringBase<char> text;
        iEdit.getSelectedText(text);
        return text;
    }
    static int Caret(const TextEdit& iEdit) { return iEdit.getTextObject()->getCursorPos(); }

    FakeClock mClock;
    int mCalls = 0;
};

} // namespace

TEST_F(TextEditTest, TypingInsertsAtTheCaretOrReplacesTheSelectionWithinTheLimit) {
    TextEdit* const edit = ShowEdit("", 5);
    EXPECT_TRUE(edit->isFocused()) << "a new edit takes the focus";
    EXPECT_EQ(Type(*edit, "ab"), 1);
    edit->setCaret(1, false);
    EXPECT_EQ(Type(*edit, "\xE9"), 1);
    // The literal is split because a hexadecimal escape takes as many digits as follow, and the b
    // would become part of it.
    EXPECT_EQ(edit->getText(), "a\xE9"
                               "b");
    EXPECT_EQ(Caret(*edit), 2);
    // One call per accepted event, not per character: "ab" counted once.
    EXPECT_EQ(mCalls, 2);

    edit->setText("abcde");
    EXPECT_EQ(mCalls, 2) << "setText is no user change";
    EXPECT_EQ(Type(*edit, "z"), 1) << "refused, still consumed";
    EXPECT_EQ(edit->getText(), "abcde");
    EXPECT_EQ(mCalls, 2);

    Select(*edit, 0, 4);
    EXPECT_EQ(Selected(*edit), "abcd");
    // The limit is checked against the text without its selection: "abcd" goes, "e" stays, and
    // "xy" in front of it gives 3 characters of at most 5.
    EXPECT_EQ(Type(*edit, "xy"), 1) << "5 - 4 + 2 characters fit";
    EXPECT_EQ(edit->getText(), "xye");
    EXPECT_EQ(Caret(*edit), 2);
    EXPECT_EQ(Selected(*edit), "");
    EXPECT_EQ(mCalls, 3);
}

// An event is filtered character by character, and what is left is inserted: "4x2" becomes "42".
// An event that loses everything is not consumed and does not reach the callback.
TEST_F(TextEditTest, CharactersTheFontLacksOrNotAllowedAreDropped) {
    TextEdit* const edit = ShowEdit("", 20);
    EXPECT_EQ(Type(*edit, "a~b"), 1);
    EXPECT_EQ(edit->getText(), "ab");
    EXPECT_EQ(Type(*edit, "~"), 0) << "nothing accepted, not consumed";
    // Applies to what is typed from now on; the "ab" already in the text stays.
    edit->setAllowedCharacters("0123456789");
    EXPECT_EQ(Type(*edit, "4x2"), 1);
    EXPECT_EQ(Type(*edit, "x"), 0);
    EXPECT_EQ(edit->getText(), "ab42");
    EXPECT_EQ(mCalls, 2);
}

// A shorter text pulls the caret back from 5 to 2, its new end. Without that the next character
// would be inserted at an index the text no longer has.
TEST_F(TextEditTest, TypingAfterTheTextShrankGoesToTheCaret) {
    TextEdit* const edit = ShowEdit("abcdef", 20);
    edit->setCaret(5, false);
    edit->setText("ab");
    ASSERT_EQ(Caret(*edit), 2);
    Type(*edit, "x");
    EXPECT_EQ(edit->getText(), "abx");
}

// With a selection, left goes to its lower end and right to its upper end, whichever end the caret
// was on: 1-4 and 4-1 both give 1 for left. At the ends of the text the caret stays, and the key
// is still consumed.
TEST_F(TextEditTest, CaretKeysMoveAndCollapseTheSelection) {
    TextEdit* const edit = ShowEdit("abcdef", 20);
    const struct {
        int key;
        int selectFrom;
        int selectTo;
        int caret;
    } cases[] = {
        {KEY_LEFT, 3, 3, 2},  {KEY_LEFT, 0, 0, 0},  {KEY_LEFT, 1, 4, 1}, {KEY_LEFT, 4, 1, 1}, {KEY_RIGHT, 3, 3, 4},
        {KEY_RIGHT, 6, 6, 6}, {KEY_RIGHT, 1, 4, 4}, {KEY_HOME, 2, 5, 0}, {KEY_END, 2, 5, 6},
    };
    for (const auto& c : cases) {
        Select(*edit, c.selectFrom, c.selectTo);
        EXPECT_EQ(Key(*edit, c.key), 1);
        EXPECT_EQ(Caret(*edit), c.caret) << c.key << " from " << c.selectFrom << "-" << c.selectTo;
        EXPECT_EQ(Selected(*edit), "");
    }
    EXPECT_EQ(edit->getText(), "abcdef");
    EXPECT_EQ(mCalls, 0);
}

// The rows build on each other: text and call count carry over, so their order matters. From
// "abdef", delete at 1 gives "adef", then deleting 1-3 removes "de" and leaves "af". A key with
// nothing to remove is consumed without a call.
TEST_F(TextEditTest, DeleteAndBackspaceRemoveOneCharacterOrTheSelection) {
    TextEdit* const edit = ShowEdit("abcdef", 20);
    const struct {
        int key;
        int selectFrom;
        int selectTo;
        const char* text;
        int caret;
        int calls;
    } cases[] = {
        {KEY_BACKSPACE, 0, 0, "abcdef", 0, 0}, {KEY_DELETE, 6, 6, "abcdef", 6, 0}, {KEY_BACKSPACE, 3, 3, "abdef", 2, 1},
        {KEY_DELETE, 1, 1, "adef", 1, 2},      {KEY_DELETE, 1, 3, "af", 1, 3},     {KEY_BACKSPACE, 0, 2, "", 0, 4},
    };
    for (const auto& c : cases) {
        Select(*edit, c.selectFrom, c.selectTo);
        EXPECT_EQ(Key(*edit, c.key), 1);
        EXPECT_EQ(edit->getText(), c.text);
        EXPECT_EQ(Caret(*edit), c.caret) << c.text;
        EXPECT_EQ(mCalls, c.calls) << c.text;
    }
}

// A glyph is 4 wide and the client area runs from 104 to 296. After 45 characters the caret is at
// 104 + 45 * 4 = 284, only 12 from the right side, so the text moves by 284 - 200 = 84 to bring it
// to the middle.
TEST_F(TextEditTest, TheTextScrollsToCentreACaretNearTheEdgeAndNeverBelowZero) {
    TextEdit* const edit = ShowEdit("", 100);
    for (int i = 0; i < 44; ++i) {
        Type(*edit, "a");
    }
    EXPECT_EQ(edit->getScroll(), 0) << "the caret at 280 is still 16 inside the right side";
    Type(*edit, "a");
    EXPECT_EQ(edit->getScroll(), 84) << "the caret at 284 comes to the middle, 200";
    EXPECT_EQ(edit->getTextObject()->getX(), 104 - 84);
    // Centring a caret at the very start would need a negative scroll; it is held at 0, so the
    // text begins at the left of the client area.
    Key(*edit, KEY_HOME);
    EXPECT_EQ(edit->getScroll(), 0);
    EXPECT_EQ(edit->getTextObject()->getX(), 104);
    edit->setPosition(200, 200, true);
    EXPECT_EQ(edit->getTextObject()->getX(), 204) << "the text follows a move";
}

// With glyphs 4 wide from x 104, 113 is 9 pixels in and nearest to index 2, 121 falls at 4 and 105
// at 0. The press makes the edit the mouse receiver, and the release ends that.
TEST_F(TextEditTest, TheMousePlacesTheCaretAndDragsASelection) {
    TextEdit* const edit = ShowEdit("abcdefgh", 20);
    Move(113, 105);
    Press();
    EXPECT_EQ(Caret(*edit), 2);
    EXPECT_EQ(mInterface->getMouseReceiver(), edit);
    Move(121, 105);
    EXPECT_EQ(Selected(*edit), "cd");
    Move(105, 105);
    EXPECT_EQ(Selected(*edit), "ab") << "the selection keeps the press as its anchor";
    Release();
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
    Move(125, 105);
    EXPECT_EQ(Selected(*edit), "ab") << "moves after the release select nothing";
}

TEST_F(TextEditTest, TheCaretBlinksWhileFocusedAndShowsAtOnceAfterAKey) {
    TextEdit* const edit = ShowEdit("ab", 20);
    const Text* const text = edit->getTextObject();
    const struct {
        int at;
        // The times fit a caret that changes at 900, 1800 and 2700 milliseconds. The state is read
        // after an update, since moving the clock alone does not redraw anything.
        bool shown;
    } steps[] = {{100, true}, {900, false}, {1700, false}, {1800, true}, {2700, false}};
    for (const auto& step : steps) {
        mClock.AtMilliseconds(step.at);
        mInterface->update();
        EXPECT_EQ(text->isCursorVisible(), step.shown) << step.at;
    }
    // The clock still stands at 2700, where the caret was hidden, so it is the key that brings it
    // back.
    Key(*edit, KEY_LEFT);
    mInterface->update();
    EXPECT_TRUE(text->isCursorVisible());
}

// Switching editing off must also undo the focus the new edit took, and a press must not make it
// the mouse receiver.
TEST_F(TextEditTest, AReadOnlyEditGivesUpTheFocusAndTakesNoInput) {
    TextEdit* const edit = ShowEdit("ab", 20);
    edit->setEditable(false);
    EXPECT_FALSE(edit->isFocused());
    EXPECT_FALSE(edit->getTextObject()->isCursorVisible());
    EXPECT_EQ(Type(*edit, "x"), 0);
    Move(105, 105);
    Press();
    EXPECT_EQ(mInterface->getMouseReceiver(), nullptr);
    EXPECT_EQ(edit->getText(), "ab");
}

TEST_F(TextEditTest, LosingTheFocusHidesTheCaretAndKeysGoElsewhere) {
    TextEdit* const first = ShowEdit("ab", 20);
    TextEdit* const second = ShowEdit("cd", 20);
    EXPECT_FALSE(first->getTextObject()->isCursorVisible());
    EXPECT_FALSE(first->getTextObject()->isSelectionVisible());
    // Sent through the interface, which passes it to the focused edit. That is the second one,
    // because showing it took the focus; its caret starts at 0, hence "xcd".
    mInterface->onKeyEvent(KeyEvent(KEY_A, "x", 0));
    EXPECT_EQ(first->getText(), "ab");
    EXPECT_EQ(second->getText(), "xcd");
    first->takeFocus();
    EXPECT_TRUE(first->getTextObject()->isSelectionVisible());
    EXPECT_EQ(Type(*second, "y"), 0) << "not the key receiver";
}

// The font is looked up while the edit is constructed, so the assertion comes there and not at the
// first drawing.
TEST_F(TextEditTest, WithoutAnyFontTheEditIsRefusedAtOnce) {
    mApplication.setPolice(0, nullptr);
    EXPECT_EQ(AssertionOf([&] { TextEdit edit(kRect, "ab", 20, gColorBlack, nullptr, 0, CGS_TEXT_EDIT); }),
              "iPolice");
}

// Of two characters the valid indices are 0 and 1; 2 is the first one beyond.
TEST_F(TextEditTest, AKeyEventRefusesACharacterIndexBeyondItsCharacters) {
    const KeyEvent event(KEY_A, "ab", 0);
    EXPECT_EQ(event.getChar(1), 'b');
    for (const int index : {2, -1}) {
        EXPECT_EQ(AssertionOf([&] { event.getChar(index); }), "i >= 0 && i < getCharCount()");
    }
}
