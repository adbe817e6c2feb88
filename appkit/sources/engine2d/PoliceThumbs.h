#pragma once
// The bitmap font of a font data file: each glyph becomes a small white memory texture whose
// alpha is the glyph's coverage, so that a text draws one quad per character tinted by its colour.

#include "Police.h"
#include "PoliceBitmapData.h"
#include "Texture.h"

#include <map>
#include <memory>

class PoliceThumbs : public Police, public TextureLoader {
public:
    // A file that cannot be read is a fatal error: the report, then the application quits.
    explicit PoliceThumbs(const char* iFileName);
    // Drops and releases every glyph texture; the texts of the font must be gone.
    ~PoliceThumbs() override;

    Text* createText(int iX, int iY, int iWidth, const StringBase<char>& iText, Color iColor, int iSize,
                     int iFlags) override;
    bool hasChar(char iChar) const override;
    // Creates the glyph textures and keeps them loaded; a glyph that fails its load is dropped and
    // the first failure answered.
    int load() override;
    int loadDataOf(Texture* iTexture, int iValue) override;

    // The character's glyph, else the glyph of code 0. The first character without an entry gives
    // code 0 one, which stays empty (null) when the font has no code 0.
    Texture* getGlyph(char iChar);
    const StringBase<char>& getFileName() const { return mFilename; }

private:
    std::map<unsigned char, Texture*> mGlyphs;
    const std::unique_ptr<PoliceBitmapData> mPoliceData;
    const StringBase<char> mFilename;
};
