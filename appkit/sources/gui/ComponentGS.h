#pragma once
// The base of every graphic style: the style's skin textures (indexes registered with the skin
// manager, so every skin holds one picture per index), which of them the style uses, and the
// count of graphics objects using it; used textures are loaded while that count is above 0.

#include <cstdint>
#include <vector>

class Texture;

enum ComponentGSType : int {
    CGS_TYPE_CONTAINER = 0,
    CGS_TYPE_BUTTON = 1,
    CGS_TYPE_LIFT = 2,
    CGS_TYPE_CHECKBOX = 3,
    CGS_TYPE_WINDOW_MODAL = 6,
    CGS_TYPE_CONTAINER_LIFT = 7,
    CGS_TYPE_LABEL = 9,
    CGS_TYPE_TEXT_EDIT = 11,
};

class ComponentGS {
public:
    // Each texture with an index given takes the skin's standard texture of that index.
    ComponentGS(int iCountTex, int iCountData, const int* iSkinTextures = nullptr, const int* iData = nullptr);
    // The copy is not in use.
    ComponentGS(const ComponentGS& iOther);
    // The use count stays.
    ComponentGS& operator=(const ComponentGS& iOther);
    virtual ~ComponentGS() = default;

    virtual int getType() const = 0;

    bool isContainerGS() const { return getType() == CGS_TYPE_CONTAINER; }
    bool isButtonGS() const { return getType() == CGS_TYPE_BUTTON; }
    bool isLiftGS() const { return getType() == CGS_TYPE_LIFT; }
    bool isCheckBoxGS() const { return getType() == CGS_TYPE_CHECKBOX; }
    bool isWindowModalGS() const { return getType() == CGS_TYPE_WINDOW_MODAL; }
    bool isContainerLiftGS() const { return getType() == CGS_TYPE_CONTAINER_LIFT; }
    bool isLabelGS() const { return getType() == CGS_TYPE_LABEL; }
    bool isTextEditGS() const { return getType() == CGS_TYPE_TEXT_EDIT; }

    // The file name of the skin's standard texture of that index.
    void setSkinTexture(int iIndex, int iSkinTexture);
    // Registers the file with the skin manager, which loads it into every skin.
    void setTexture(int iIndex, const char* iFileName);
    // The pattern with each "%s" replaced by the word, as formatting would, without reading the
    // pattern as a format.
    void setPatternTexture(int iIndex, const char* iPattern, const char* iWord);
    // The current skin's picture, so a change of skin changes every style's pictures.
    Texture* getTexture(int iIndex) const;
    // While in use the texture is loaded or unloaded at once.
    void setTextureUsed(int iIndex, bool iUsed);
    bool isTextureUsed(int iIndex) const;
    int getTextureCount() const { return static_cast<int>(mTextures.size()); }
    int getData(int iIndex) const;

    // The first use loads the used textures of the current skin, the last unloads those it loaded.
    void addUse();
    void removeUse();
    int getUseCount() const { return mUseCount; }

protected:
    std::vector<int> mData;
    std::vector<int> mTextures;
    std::vector<std::uint8_t> mTexturesUsed;

private:
    // An unload gives back what the load took, though the skin changed in between.
    void changeLoads(int iIndex, bool iLoad);

    // Per texture, the skin's picture loaded for this style; null when none is.
    std::vector<Texture*> mLoadedTextures;
    int mUseCount = 0;
};
