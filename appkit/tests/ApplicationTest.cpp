#include "main/ApplicationGeneric.h"

#include "AssertCatcher.h"
#include "TestApplication.h"
#include "main/Lang.h"
#include "utils/ApplicationHooks.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

TEST(ApplicationTest, LocatorAssertsWithoutAnApplication) {
    EXPECT_EQ(gApplicationGeneric, nullptr);
    EXPECT_EQ(AssertionOf([] { getApplicationGeneric(); }), "gApplicationGeneric");
    EXPECT_EQ(AssertionOf([] { QuitApplication(0); }), "gApplicationGeneric");
}

TEST(ApplicationTest, QuitAndUpdateFlag) {
    TestApplication application;
    EXPECT_FALSE(application.quitRequested());
    QuitApplication(5);
    EXPECT_TRUE(application.quitRequested());
    EXPECT_FALSE(application.setUpdateFlag(false).getUpdateFlag());
    EXPECT_TRUE(application.setUpdateFlag(true).getUpdateFlag());
}

TEST(ApplicationTest, LanguageTextsNeedALoadedTable) {
    const char* const fallback = "Text unavailable - ApplicationGeneric object not loaded";
    EXPECT_FALSE(isLangLoaded());
    EXPECT_STREQ(getLangCText(3), fallback);

    TestApplication application;
    EXPECT_EQ(application.peekLang(), nullptr);
    EXPECT_EQ(application.peekEngine2D(), nullptr);
    EXPECT_FALSE(isLangLoaded());

    Lang* const unloaded = new Lang;
    application.setManager(unloaded);
    EXPECT_EQ(application.peekLang(), unloaded);
    EXPECT_FALSE(isLangLoaded());
    EXPECT_STREQ(getLangCText(3), fallback);
    EXPECT_EQ(AssertionOf([&] { unloaded->getText(0); }), "mLoaded == true");

    application.setManager(new LoadedLang({"zero", "one"}));
    EXPECT_TRUE(isLangLoaded());
    EXPECT_STREQ(getLangCText(1), "one");
    EXPECT_EQ(AssertionOf([&] { application.peekLang()->getText(2); }), "iLang < getLangCount()");
}

TEST(ApplicationTest, CompletePathsKeepTheirFormOthersGetTheBaseFolder) {
    class BasedApplication : public TestApplication {
    public:
        BasedApplication() { mBasePath = "data\\"; }
    } application;
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\x.txt", "c:\\x.txt"},
        {"\\\\server\\x", "\\\\server\\x"},
        {"ui\\a.txt", "data\\ui\\a.txt"},
        {"\\a", "data\\\\a"},
        {"c", "data\\c"},
        {"", "data\\"},
    };
    for (const auto& [path, complete] : cases) {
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
    const ApplicationHooks& hooks = GetApplicationHooks();
    EXPECT_EQ(hooks.prepareMessageBox, nullptr);
    EXPECT_EQ(hooks.pauseUpdates, nullptr);
    EXPECT_EQ(hooks.errorText, nullptr);
    EXPECT_EQ(hooks.langText, nullptr);
    EXPECT_EQ(hooks.quit, nullptr);
    EXPECT_STREQ(GetErrorText(ERROR_FAILED), "ERROR_FAILED");
}
