#include "main/ApplicationGeneric.h"

#include "engine2d/Engine2D.h"
#include "main/Lang.h"
#include "utils/ApplicationHooks.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include <cstring>

ApplicationGeneric* gApplicationGeneric = nullptr;

namespace {

void PrepareMessageBox() {
    Engine2D* const engine2D = gApplicationGeneric->peekEngine2D();
    if (engine2D != nullptr) {
        engine2D->prepareMessageBox();
    }
}

void PauseUpdates() {
    gApplicationGeneric->setUpdateFlag(false);
}

const char* ErrorText(const int iCode) {
    return gApplicationGeneric->getErrorText(iCode);
}

const char* LoadedLangText(const int iLang) {
    return isLangLoaded() ? getLangCText(iLang) : nullptr;
}

void Quit() {
    gApplicationGeneric->quit();
}

} // namespace

ApplicationGeneric::ApplicationGeneric() : mManagers(MANAGER_COUNT, nullptr) {
    gApplicationGeneric = this;
    SetApplicationHooks({PrepareMessageBox, PauseUpdates, ErrorText, LoadedLangText, Quit});
}

ApplicationGeneric::~ApplicationGeneric() {
    for (int id = MANAGER_COUNT - 1; id >= 0; --id) {
        Manager*& manager = mManagers[static_cast<std::size_t>(id)];
        StringBase<char> text("Destruction du manager ");
        text << static_cast<std::int32_t>(manager != nullptr ? manager->getId() : -1);
        KIT_LOG(LOG_KIND_TRACE, "ApplicationGeneric::~ApplicationGeneric", text.c_str());
        delete manager;
        manager = nullptr;
    }
    SetApplicationHooks({});
    gApplicationGeneric = nullptr;
}

const char* ApplicationGeneric::getErrorText(const int iErrorCode) const {
    return ErrorCodeToText(iErrorCode);
}

Lang* ApplicationGeneric::peekLang() const {
    return static_cast<Lang*>(mManagers[MANAGER_LANG]);
}

Engine2D* ApplicationGeneric::peekEngine2D() const {
    return static_cast<Engine2D*>(mManagers[MANAGER_ENGINE2D]);
}

ApplicationGeneric& ApplicationGeneric::setUpdateFlag(const bool iEnabled) {
    mUpdateEnabled = iEnabled;
    return *this;
}

void ApplicationGeneric::quit() {
    mQuit = true;
}

void ApplicationGeneric::getCompletePath(const char* const iPath, StringBase<char>& oCompletePath) const {
    KIT_ASSERT(oCompletePath.size() == 0);
    if (!isCompletePath(iPath)) {
        oCompletePath += mBasePath;
    }
    oCompletePath << iPath;
}

bool ApplicationGeneric::isCompletePath(const char* const iPath) {
    return std::strlen(iPath) > 1 && (iPath[1] == ':' || (iPath[0] == '\\' && iPath[1] == '\\'));
}

ApplicationGeneric* getApplicationGeneric() {
    KIT_ASSERT(gApplicationGeneric);
    return gApplicationGeneric;
}

void QuitApplication(int) {
    getApplicationGeneric()->quit();
}
