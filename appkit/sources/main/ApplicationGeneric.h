#pragma once
// The kit's application object: it owns the table of the kit's managers and is reachable from
// everywhere through its locator. This holds what the base library relies on.

#include "utils/Manager.h"
#include "utils/StringBase.h"

#include <vector>

class Engine2D;
class Lang;

class ApplicationGeneric {
public:
    // Sets the locator.
    ApplicationGeneric();
    // Deletes the managers from the highest id to the lowest, then clears the locator.
    virtual ~ApplicationGeneric();
    ApplicationGeneric(const ApplicationGeneric&) = delete;
    ApplicationGeneric& operator=(const ApplicationGeneric&) = delete;

    // The base version is ErrorCodeToText.
    virtual const char* getErrorText(int iErrorCode) const;

    // The manager or null, without a check.
    Lang* peekLang() const;
    Engine2D* peekEngine2D() const;

    // Enables or stops the per-frame update of the windows.
    ApplicationGeneric& setUpdateFlag(bool iEnabled);
    bool getUpdateFlag() const { return mUpdateEnabled; }

    // Ends the main loop at its next test.
    void quit();

    // The path itself when it is complete, else the base folder followed by it. The out string
    // must be empty.
    void getCompletePath(const char* iPath, StringBase<char>& oCompletePath) const;
    // More than one character, and a drive letter's ':' second or two '\\' first.
    static bool isCompletePath(const char* iPath);

protected:
    // Indexed by ManagerId; owned; null until the manager is created.
    std::vector<Manager*> mManagers;
    // Put before relative paths: the resource root, once the application runs.
    StringBase<char> mBasePath;
    bool mUpdateEnabled = true;
    bool mQuit = false;
};

// Null before the application's constructor has run.
extern ApplicationGeneric* gApplicationGeneric;

// Asserts "gApplicationGeneric" when there is none.
ApplicationGeneric* getApplicationGeneric();
// quit on the application; the argument is not used.
void QuitApplication(int iUnused);
