#include "input/InputManager.h"

#include "AssertCatcher.h"
#include "TestApplication.h"
#include "engine2d/Engine2DRecording.h"
#include "main/LangBuiltIn.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class InputManagerTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<StringBase<char>> keys;
        std::vector<StringBase<char>> texts;
        FillBuiltInTexts(keys, texts);
        mApplication.setManager(new LoadedLang(texts));
        mApplication.setManager(new Engine2DRecording);
        mApplication.setManager(mInput);
        ASSERT_EQ(mInput->init(), ERROR_OK);
    }

    TestApplication mApplication;
    InputManager* const mInput = new InputManager;
};

StringBase<char> NameOf(const int iKey) {
    StringBase<char> name("stale");
    getKeyName(iKey, name);
    return name;
}

} // namespace

TEST_F(InputManagerTest, KeyNamesAndCharacters) {
    struct Case {
        int key;
        const char* name;
        char character;
    };
    const Case cases[] = {
        {KEY_NONE, "Aucune", 0},
        {KEY_SPACE, "Espace", 0},
        {KEY_NUMPAD_0, "0 (Pavé num.)", 0},
        {KEY_NUMPAD_0 + 9, "9 (Pavé num.)", 0},
        {KEY_NUMBER_0, "0", '0'},
        {KEY_NUMBER_0 + 7, "7", '7'},
        {KEY_A, "A", 'A'},
        {KEY_A + 25, "Z", 'Z'},
        {KEY_LEFT, "Flèche gauche", 0},
        {KEY_NUMPAD_ENTER, "Entrée (Pavé num.)", 0},
        {KEY_ESCAPE, "Echap", 0},
        {KEY_F1, "F1", 0},
        {KEY_F1 + 11, "F12", 0},
        {KEY_SCROLL_LOCK, "Arrêt defil", 0},
        {KEY_PRINTSCREEN, "Impr. écran", 0},
        {KEY_CAPSLOCK, "Verr. maj.", 0},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(NameOf(test.key), test.name) << test.key;
        EXPECT_EQ(getKeyChar(test.key), test.character) << test.key;
    }
}

// Each key's name is the language text 66 + its code, and no two keys share one.
TEST_F(InputManagerTest, EveryKeyHasItsOwnLanguageText) {
    std::set<std::string> names;
    for (int key = 0; key < KEY_COUNT; ++key) {
        EXPECT_STREQ(mInput->getKeyName(key), getLangCText(66 + key)) << key;
        names.insert(mInput->getKeyName(key));
    }
    EXPECT_EQ(names.size(), std::size_t(KEY_COUNT));
    EXPECT_EQ(AssertionOf([&] { mInput->getKeyName(KEY_COUNT); }), "iKey >= 0 && iKey < KEY_COUNT");
}

TEST_F(InputManagerTest, ASecondInitChangesNothing) {
    bool doubleClick = false;
    mInput->getMouse().setButtonState(0, true, doubleClick, 0);
    const char* const name = mInput->getKeyName(KEY_A);
    EXPECT_EQ(mInput->init(), ERROR_ALREADY_INITIALIZED);
    EXPECT_EQ(mInput->getKeyName(KEY_A), name);
    EXPECT_EQ(mInput->getMouse().getButtonState(0, 0), 1);
    EXPECT_EQ(mInput->getMouse().getCursor(3).mImages.size(), 1u) << "made by the first init";
    EXPECT_EQ(mInput->getId(), MANAGER_INPUT);
    EXPECT_EQ(&mApplication.getMouse(), &mInput->getMouse());
}
