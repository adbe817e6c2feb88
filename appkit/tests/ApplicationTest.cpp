/*
 * Checks the application object without running its main loop. The tests that need one build a
 * TestApplication on the stack, and the global pointer, the free functions and the base library's
 * hooks work while it lives. Managers are put in by hand with setManager, so a test decides which
 * slots are empty and which are filled. Refused calls are checked through AssertionOf, which
 * answers the text of the assertion that failed.
 */
#include "main/ApplicationGeneric.h"

#include "AssertCatcher.h"
#include "TestApplication.h"
#include "main/Lang.h"
#include "utils/ApplicationHooks.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

TEST(ApplicationTest, LocatorAssertsWithoutAnApplication) {
    // Holds only if every application made earlier in the program has been destroyed and has
    // cleared the pointer.
    EXPECT_EQ(gApplicationGeneric, nullptr);
    EXPECT_EQ(AssertionOf([] { getApplicationGeneric(); }), "gApplicationGeneric");
    EXPECT_EQ(AssertionOf([] { QuitApplication(0); }), "gApplicationGeneric");
}

TEST(ApplicationTest, QuitAndUpdateFlag) {
    TestApplication application;
    EXPECT_FALSE(application.quitRequested());
    // The free function finds the application through the global pointer; no object is passed.
    QuitApplication(5);
    EXPECT_TRUE(application.quitRequested());
    // The setter returns the application, so the flag can be read back in the same expression.
    EXPECT_FALSE(application.setUpdateFlag(false).getUpdateFlag());
    EXPECT_TRUE(application.setUpdateFlag(true).getUpdateFlag());
}

TEST(ApplicationTest, LanguageTextsNeedALoadedTable) {
    const char* const fallback = "Text unavailable - ApplicationGeneric object not loaded";
    // Drops what an earlier test may have left behind: the answer for a missing text is empty here
    // and becomes the fallback once an application exists.
    resetLangFallbackText();
    EXPECT_FALSE(isLangLoaded());
    EXPECT_STREQ(getLangCText(3), "") << "no table built yet";

    TestApplication application;
    EXPECT_EQ(application.peekLang(), nullptr);
    EXPECT_EQ(application.peekEngine2D(), nullptr);
    EXPECT_FALSE(isLangLoaded());

    Lang* const unloaded = new Lang;
    application.setManager(unloaded);
    EXPECT_EQ(application.peekLang(), unloaded);
    EXPECT_FALSE(isLangLoaded());
    // A table that is present but not loaded gives the fallback text, whereas asking the table
    // itself asserts.
    EXPECT_STREQ(getLangCText(3), fallback);
    EXPECT_EQ(AssertionOf([&] { unloaded->getText(0); }), "mLoaded == true");

    application.setManager(new LoadedLang({"zero", "one"}));
    EXPECT_TRUE(isLangLoaded());
    EXPECT_STREQ(getLangCText(1), "one");
    // The table holds two texts, so 2 is the first index out of range.
    EXPECT_EQ(AssertionOf([&] { application.peekLang()->getText(2); }), "iLang < getLangCount()");
}

TEST(ApplicationTest, AccessorsAssertOnAnEmptyEntry) {
    TestApplication application;
    // The getter asserts on its own cast expression, which is why the expected text is the cast.
    // The peek functions answer null in the same situation.
    EXPECT_EQ(AssertionOf([&] { application.getLang(); }), "(Lang*)mManagers[MANAGER_LANG]");
    EXPECT_EQ(AssertionOf([&] { application.getEngine2D(); }), "(Engine2D*)mManagers[MANAGER_ENGINE2D]");

    Lang* const lang = new Lang;
    application.setManager(lang);
    RecordingEngine2D* const engine2D = new RecordingEngine2D;
    application.setManager(engine2D);
    EXPECT_EQ(application.getLang(), lang);
    EXPECT_EQ(application.getEngine2D(), engine2D);
    EXPECT_EQ(application.peekEngine2D(), engine2D);
}

TEST(ApplicationTest, StateGatesNameAndStartTests) {
    TestApplication application;
    struct Case {
        AppState state;
        bool beforeStart;
        bool beforeInit;
    };
    const Case cases[] = {
        {APPSTATE_CONSTRUCTED, true, true},
        {APPSTATE_STARTING, false, true},
        {APPSTATE_INITIALISING, false, false},
        {APPSTATE_RUNNING, false, false},
    };
    // Checked before the loop, because setState then overwrites the state the constructor left.
    EXPECT_TRUE(application.isBeforeStart()) << "the constructor leaves the application constructed";
    for (const Case& c : cases) {
        application.setState(c.state);
        EXPECT_EQ(application.isBeforeStart(), c.beforeStart) << c.state;
        EXPECT_EQ(application.isBeforeInit(), c.beforeInit) << c.state;
    }

    // The name depends on isBeforeInit, not isBeforeStart, so it can still be changed while the
    // application is starting.
    application.setState(APPSTATE_STARTING);
    application.setName("arena");
    EXPECT_EQ(application.getName(), "arena");
    application.setState(APPSTATE_INITIALISING);
    EXPECT_EQ(AssertionOf([&] { application.setName("late"); }), "isBeforeInit()");
    // The refused call leaves the earlier name in place.
    EXPECT_EQ(application.getName(), "arena");
}

TEST(ApplicationTest, CompletePathsKeepTheirFormOthersGetTheBaseFolder) {
    class BasedApplication : public TestApplication {
    public:
        // The base ends in a backslash because the path is appended to it as it stands.
        BasedApplication() { mBasePath = "data\\"; }
    } application;
    // A drive with its colon or a double backslash makes a path complete. A single leading
    // backslash does not, so "\a" is appended whole and gives two backslashes in a row; an empty
    // path gives the base alone.
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\x.txt", "c:\\x.txt"},
        {"\\\\server\\x", "\\\\server\\x"},
        {"ui\\a.txt", "data\\ui\\a.txt"},
        {"\\a", "data\\\\a"},
        {"c", "data\\c"},
        {"", "data\\"},
    };
    for (const auto& [path, complete] : cases) {
        // A new string for each case, as the output has to be empty on entry.
        StringBase<char> out;
        application.getCompletePath(path, out);
        EXPECT_EQ(out, complete) << path;
    }
    StringBase<char> notEmpty("x");
    EXPECT_EQ(AssertionOf([&] { application.getCompletePath("a", notEmpty); }), "oCompletePath.size() == 0");
}

TEST(ApplicationTest, BaseLibraryStopsAskingOnceTheApplicationIsGone) {
    {
        const TestApplication application;
        EXPECT_NE(GetApplicationHooks().quit, nullptr);
    }
    // Read after the block has destroyed the application, which must have taken back all five
    // hooks.
    const ApplicationHooks& hooks = GetApplicationHooks();
    EXPECT_EQ(hooks.prepareMessageBox, nullptr);
    EXPECT_EQ(hooks.pauseUpdates, nullptr);
    EXPECT_EQ(hooks.errorText, nullptr);
    EXPECT_EQ(hooks.langText, nullptr);
    EXPECT_EQ(hooks.quit, nullptr);
    // With no hook to supply a text, the name of the constant is the answer.
    EXPECT_STREQ(GetErrorText(ERROR_FAILED), "ERROR_FAILED");
}
