#include "main/Lang.h"

#include "main/ApplicationGeneric.h"
#include "utils/ApplicationHooks.h"
#include "utils/Assert.h"

const StringBase<char>& Lang::getText(const int iLang) const {
    KIT_ASSERT(mLoaded == true);
    KIT_ASSERT(iLang < getLangCount());
    KIT_ASSERT(iLang >= 0);
    return mTexts[static_cast<std::size_t>(iLang)];
}

bool isLangLoaded() {
    const Lang* const lang = gApplicationGeneric != nullptr ? gApplicationGeneric->peekLang() : nullptr;
    return lang != nullptr && lang->isLoaded();
}

const char* getLangCText(const int iLang) {
    return isLangLoaded() ? gApplicationGeneric->peekLang()->getText(iLang).c_str() : kLangTextUnavailable;
}
