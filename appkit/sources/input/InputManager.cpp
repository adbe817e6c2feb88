/*
 * Fills a table of key names from the language texts at init and answers lookups from it, directly
 * or through free functions that find the manager by way of the application.
 */
#include "InputManager.h"

#include "main/ApplicationGeneric.h"
#include "main/Lang.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cstring>

int InputManager::init() {
    const int err = Manager::init();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "InputManager::init");
        return err;
    }
    mMouse.refreshAll();
    for (int key = 0; key < KEY_COUNT; ++key) {
        // Key 5 takes text kKeyNameLangFirst + 5, so the texts must follow key code order. Only
        // the pointer is kept.
        mKeyNames[key] = getLangCText(kKeyNameLangFirst + key);
    }
    return ERROR_OK;
}

const char* InputManager::getKeyName(const int iKey) const {
    KIT_ASSERT(iKey >= 0 && iKey < KEY_COUNT);
    KIT_ASSERT(mKeyNames[iKey] != nullptr);
    return mKeyNames[iKey];
}

void getKeyName(const int iKey, StringBase<char>& oName) {
    oName = getApplicationGeneric()->getInputManager()->getKeyName(iKey);
}

char getKeyChar(const int iKey) {
    const char* const name = getApplicationGeneric()->getInputManager()->getKeyName(iKey);
    // The length counts bytes, so one character stored in several bytes also gives 0.
    return std::strlen(name) == 1 ? name[0] : '\0';
}
