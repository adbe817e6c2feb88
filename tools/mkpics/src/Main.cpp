// mkpics FONT-FILE OUT-FOLDER: draws the front end's pictures into the folder, named with their
// used size, and writes OUT-FOLDER/pictures.manifest, the archive lines that store them under
// the names the game asks for.

#include "mkpics/Pictures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// "name.png" as "name_WWWW_HHHH.png".
std::string SizedName(const mkpics::Picture& iPicture) {
    const std::size_t dot = iPicture.name.rfind('.');
    char size[16];
    std::snprintf(size, sizeof size, "_%04d_%04d", iPicture.width, iPicture.height);
    return iPicture.name.substr(0, dot) + size + iPicture.name.substr(dot);
}

// Draws each picture into the folder; false, said on stderr, when one cannot be written.
bool WriteAll(const std::vector<mkpics::Picture>& iPictures, const std::filesystem::path& iOut,
              const std::string& iFolder, const std::string& iArchiveFolder, std::ofstream& ioManifest) {
    std::filesystem::create_directories(iOut / iFolder);
    for (const mkpics::Picture& picture : iPictures) {
        mkpics::Canvas canvas(picture.width, picture.height);
        picture.draw(canvas);
        const std::string file = iFolder + "/" + SizedName(picture);
        if (!canvas.savePng((iOut / file).string())) {
            std::fprintf(stderr, "mkpics: cannot write %s\n", file.c_str());
            return false;
        }
        ioManifest << "bitmap " << iArchiveFolder << SizedName(picture) << ' ' << file << " pack\n";
    }
    return true;
}

} // namespace

int main(const int argc, char** const argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkpics FONT-FILE OUT-FOLDER\n");
        return 2;
    }
    mkpics::CaptionFont font;
    std::string error;
    if (!font.load(argv[1], &error)) {
        std::fprintf(stderr, "mkpics: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path out = argv[2];
    // A picture drawn at another size by an earlier build has another file name: none stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(out / "images", ignored);
    std::filesystem::remove_all(out / "skins", ignored);
    std::filesystem::create_directories(out);
    std::ofstream manifest(out / "pictures.manifest", std::ios::binary);
    manifest << "# Written by mkpics: the front end's pictures.\n";
    bool written = WriteAll(mkpics::ImagePictures(font), out, "images", "data\\Ressources\\images\\", manifest);
    for (const mkpics::SkinLook& skin : mkpics::Skins()) {
        written = written && WriteAll(mkpics::SkinPictures(skin, font), out, std::string("skins/") + skin.name,
                                      std::string("data\\Ressources\\skins\\") + skin.name + "\\", manifest);
    }
    manifest.close();
    if (!written || !manifest) {
        std::fprintf(stderr, "mkpics: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
