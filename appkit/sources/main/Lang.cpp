#include "Lang.h"

#include "ApplicationGeneric.h"
#include "LangBuiltIn.h"
#include "io/IniReader.h"
#include "io/LangValue.h"
#include "utils/ApplicationHooks.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/FormatConversions.h"
#include "utils/Log.h"
#include "utils/MsgBox.h"

namespace {

constexpr const char* kLangFileName = "data\\Ressources\\lang.ini";

const StringBase<char> kNoText;

// Empty until the first table is built, so that what is read before then is not mistaken for a text.
StringBase<char>& FallbackText() {
    static StringBase<char> text;
    return text;
}

const Lang* LoadedLang() {
    const Lang* const lang = gApplicationGeneric != nullptr ? gApplicationGeneric->peekLang() : nullptr;
    return lang != nullptr && lang->isLoaded() ? lang : nullptr;
}

const char* LoadedText(const char* const iKey) {
    const Lang* const lang = LoadedLang();
    return lang != nullptr ? lang->getText(iKey).c_str() : nullptr;
}

} // namespace

Lang::Lang() : mFileName(kLangFileName) {
    FillBuiltInTexts(mKeys, mTexts);
    FallbackText() = kLangTextUnavailable;
}

Lang::~Lang() {
    if (mLoaded) {
        SetLangTextSource(nullptr);
    }
}

int Lang::init() {
    const int err = Manager::init();
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, "Lang::init");
        return err;
    }
    if (mLoaded) {
        return ERROR_OK;
    }
    const int loaded = load();
    if (loaded != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, loaded, "Lang::init");
    }
    // The tables hold usable texts either way: the built-in ones stand for what could not be read.
    mLoaded = true;
    SetLangTextSource(LoadedText);
    return ERROR_OK;
}

int Lang::load() {
    IniReader reader(mFileName.c_str());
    for (std::size_t id = 0; id < mTexts.size(); ++id) {
        reader.add(mKeys[id].c_str(), &mTexts[id]);
    }
    if (!getApplicationGeneric()->fileExists(mFileName.c_str())) {
        return reader.write();
    }
    const std::vector<StringBase<char>> previous = mTexts;
    const int err = reader.read();
    keepConversionsOf(previous);
    return err;
}

void Lang::keepConversionsOf(const std::vector<StringBase<char>>& iPrevious) {
    for (std::size_t id = 0; id < mTexts.size(); ++id) {
        if (FormatConversions(mTexts[id].c_str()) == FormatConversions(iPrevious[id].c_str())) {
            continue;
        }
        MsgBox("Erreur dans %s : le texte de %s ne garde pas les conversions de \"%s\", texte d'origine gardé",
               mFileName.c_str(), mKeys[id].c_str(), iPrevious[id].c_str());
        mTexts[id] = iPrevious[id];
    }
}

void Lang::setLangCount(const int iCount) {
    KIT_ASSERT(mLoaded == false);
    KIT_ASSERT(iCount >= 0);
    mTexts.resize(static_cast<std::size_t>(iCount));
    mKeys.resize(static_cast<std::size_t>(iCount));
}

void Lang::setLang(const int iId, const char* const iKey, const char* const iText) {
    KIT_ASSERT(mLoaded == false);
    KIT_ASSERT(iId < getLangCount());
    KIT_ASSERT(iId >= 0);
    mKeys[static_cast<std::size_t>(iId)] = iKey;
    mTexts[static_cast<std::size_t>(iId)] = iText;
}

void Lang::setFileName(const char* const iFileName) {
    const ApplicationGeneric* const gAppG = getApplicationGeneric();
    KIT_ASSERT(gAppG->isBeforeInit());
    mFileName = iFileName;
}

const StringBase<char>& Lang::getText(const int iLang) const {
    KIT_ASSERT(mLoaded == true);
    KIT_ASSERT(iLang < getLangCount());
    KIT_ASSERT(iLang >= 0);
    return mTexts[static_cast<std::size_t>(iLang)];
}

const StringBase<char>& Lang::getText(const char* const iKey) const {
    KIT_ASSERT(mLoaded == true);
    for (std::size_t id = 0; id < mKeys.size(); ++id) {
        if (mKeys[id] == iKey) {
            return mTexts[id];
        }
    }
    KIT_LOG(LOG_KIND_ERROR, "Lang::getText", (StringBase<char>("Texte introuvable : ") << iKey).c_str());
    return kNoText;
}

bool isLangLoaded() {
    return LoadedLang() != nullptr;
}

const StringBase<char>& getLangText(const int iLang) {
    const Lang* const lang = LoadedLang();
    return lang != nullptr ? lang->getText(iLang) : FallbackText();
}

const char* getLangCText(const int iLang) {
    return getLangText(iLang).c_str();
}

void resetLangFallbackText() {
    FallbackText().clear();
}
