#pragma once
// What the base library needs of the application above it. The application installs its hooks when
// it is made and clears them when it goes; a null hook means there is no application to ask.

struct ApplicationHooks {
    // Lets the 2D engine prepare before a message is reported.
    void (*prepareMessageBox)() = nullptr;
    // Stops the per-frame update of the windows while an assertion is reported.
    void (*pauseUpdates)() = nullptr;
    // The application's text of an error code.
    const char* (*errorText)(int iCode) = nullptr;
    // The loaded language table's text of an entry, or null while no table is loaded.
    const char* (*langText)(int iLang) = nullptr;
    // Ends the main loop at its next test.
    void (*quit)() = nullptr;
};

void SetApplicationHooks(const ApplicationHooks& iHooks);
const ApplicationHooks& GetApplicationHooks();

// What a language text reads as while no table is loaded.
inline constexpr const char* kLangTextUnavailable = "Text unavailable - ApplicationGeneric object not loaded";
