#pragma once
// The kit's language table: the user texts by id, each with the key that names it in
// "data\Ressources\lang.ini". The tables may change until init loads them; texts may be read only
// once loaded. Until then, and without an application, the free functions give a fallback text.

#include "utils/Manager.h"
#include "utils/StringBase.h"

#include <vector>

class Lang : public Manager {
public:
    // The built-in texts.
    Lang();
    // Stops serving texts to the ini reader when this table served them.
    ~Lang() override;

    ManagerId getId() const override { return MANAGER_LANG; }
    // Overrides the texts from the file when it exists, else writes the file from the tables; then
    // serves the texts to the ini reader's LANG(key) values.
    int init() override;

    // Before loading: new entries are empty.
    void setLangCount(int iCount);
    void setLang(int iId, const char* iKey, const char* iText);
    int getLangCount() const { return static_cast<int>(mTexts.size()); }
    // Before the application's init.
    void setFileName(const char* iFileName);

    bool isLoaded() const { return mLoaded; }
    // Only once loaded, for an id below the count.
    const StringBase<char>& getText(int iLang) const;
    // Only once loaded; a key the table lacks is logged and gives the empty text.
    const StringBase<char>& getText(const char* iKey) const;

protected:
    std::vector<StringBase<char>> mTexts;
    std::vector<StringBase<char>> mKeys;
    bool mLoaded = false;
    StringBase<char> mFileName;

private:
    int load();
    // A text read from the file that reads other arguments than the one it replaces goes back to it.
    void keepConversionsOf(const std::vector<StringBase<char>>& iPrevious);
};

// True when the application exists and holds a loaded language table.
bool isLangLoaded();
// The loaded table's text of the entry, else "Text unavailable - ApplicationGeneric object not loaded"
// once a table has been built, and the empty text before.
const StringBase<char>& getLangText(int iLang);
const char* getLangCText(int iLang);
// For tests: the fallback text as it is before any table was built.
void resetLangFallbackText();
