#include "SystemTarsel.h"

#include "DirFinder.h"
#include "MouseFeed.h"
#include "engine2d/Engine2DTarsel.h"
#include "gui/InterfaceManager.h"
#include "input/InputManager.h"
#include "input/MouseEvent.h"
#include "io/ArchiveFiles.h"
#include "main/ApplicationGeneric.h"
#include "utils/Assert.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"
#include "utils/StringHelpers.h"

#include "core/RhCore.h"
#include "load/RhLoader.h"
#include "load/RhNameTable.h"
#include "world/RhFrameInterface.h"

#include "core/TsCore.h"
#include "core/TsCore_Ctrl.h"
#include "kernel/TsDpyRaster.h"
#include "managers/TsDpyManager.h"
#include "managers/TsRscManager.h"
#include "resources/TsRawData.h"
#include "resources/TsUID.h"

StringBase<char> SystemTarsel::sResourceRoot;

namespace {

constexpr const char* kRootPattern = "*_root.txt";
constexpr std::size_t kRootMarkerLength = 9; // "_root.txt"
constexpr const char* kRawDataExtensions[] = {"txt", "ini", "fnt", "dat", "csv", "xml"};
constexpr const char* kTextureExtensions[] = {".png", ".tga", ".jpeg", ".jpg", ".bmp"};

// The kit's file streams reach the archive through these two.
int OpenArchiveRaw(const char* const iPath, const bool iVerbose, TsRawData*& oData) {
    oData = nullptr;
    const RscUID uid = SystemTarsel::resolveUID(iPath, iVerbose);
    if (uid == 0) {
        return ERROR_FILEIO_FILENOTFOUND;
    }
    ts::vector<unsigned int> uids;
    uids.push_back(uid);
    if (SystemTarsel::loadUIDs(uids) == ERROR_STOP_RENDERING) {
        return ERROR_STOP_RENDERING;
    }
    oData = TsRawData::Create(uid);
    return oData != nullptr ? ERROR_OK : ERROR_FILEIO_FILENOTFOUND;
}

bool ListArchiveRaw(const char* const iFolder, std::vector<StringBase<char>>& oFolders,
                    std::vector<StringBase<char>>& oFiles) {
    StringBase<char> pattern(iFolder);
    if (pattern.size() > 0 && pattern[pattern.size() - 1] != '\\') {
        pattern += "\\";
    }
    pattern += "*";
    DirFinder finder;
    finder.open(pattern.c_str());
    bool any = false;
    while (finder.next()) {
        (finder.isDirectory() ? oFolders : oFiles).push_back(StringBase<char>(finder.getName()));
        any = true;
    }
    return any;
}

// The application's 2D engine when it draws through the 3D engine; null for any other kind.
Engine2DTarsel* Engine2DOverTheDevice() {
    Engine2D* const engine = gApplicationGeneric != nullptr ? gApplicationGeneric->peekEngine2D() : nullptr;
    return engine != nullptr && engine->getKind() == ENGINE2D_KIND_TARSEL ? static_cast<Engine2DTarsel*>(engine)
                                                                          : nullptr;
}

// Around a reset of the graphics device; a failure is logged by the engine and the frames go on.
void DropDeviceObjects() {
    if (Engine2DTarsel* const engine = Engine2DOverTheDevice()) {
        engine->preReload();
    }
}

void RestoreDeviceObjects() {
    if (Engine2DTarsel* const engine = Engine2DOverTheDevice()) {
        engine->postReload();
    }
}

} // namespace

SystemTarsel::SystemTarsel() {
    setScreenSize(
        Point2i(int(DpyManager::GetRasterWidth(DPYR_IN_FRAME)), int(DpyManager::GetRasterHeight(DPYR_IN_FRAME))));
}

SystemTarsel::~SystemTarsel() {
    SetArchiveFileOpener(nullptr);
    SetArchiveFolderLister(nullptr);
    rh::load::SetNameTable(nullptr);
    rh::core::SetDeviceResetHooks(nullptr, nullptr);
    sResourceRoot.clear();
    rh::frame::Shutdown();
    rh::core::Shutdown();
}

int SystemTarsel::initStatic() {
    const int base = SystemBase::initStatic();
    if (base != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_ERROR, base, "SystemTarsel::initStatic");
        return base;
    }
    if (!rh::frame::Init()) {
        KIT_LOG_FAILED_CALL(LOG_KIND_ERROR, ERROR_FAILED, "SystemTarsel::initStatic");
        return ERROR_FAILED;
    }
    rh::core::SetDeviceResetHooks(&DropDeviceObjects, &RestoreDeviceObjects);
    RscManager::OpenBigFile(kArchiveName);
    const RscUID table = RscManager::FindUIDByClass(TsUIDBase::kClassUID, 0);
    if (table == 0) {
        KIT_LOG(LOG_KIND_ERROR, "SystemTarsel::initStatic", "Impossible de trouver un TsUID");
        return ERROR_FAILED;
    }
    if (!rh::load::OpenNameTable(table)) {
        KIT_LOG(LOG_KIND_ERROR, "SystemTarsel::initStatic", "Impossible de charger un TsUID");
        return ERROR_FAILED;
    }
    for (const char* const extension : kRawDataExtensions) {
        TsRawData::RegisterClass(ts::UIDFromName(extension));
    }
    ts::vector<unsigned int> roots;
    getRscUID()->FindUIDByName(roots, kRootPattern, TsUIDBase::kMatchFlags);
    if (roots.size() == 0) {
        KIT_LOG(LOG_KIND_ERROR, "SystemTarsel::initStatic",
                "Impossible de trouver un fichier '_root.txt' à la racine des ressources (du dépôt de ressources). Il "
                "suffit de rajouter un fichier nommé '_root.txt' avec un caractère.");
        return ERROR_FILENOTFOUND;
    }
    if (roots.size() > 1) {
        KIT_LOG(LOG_KIND_ERROR, "SystemTarsel::initStatic", "Trop de fichiers _root.txt trouvés !!");
        return ERROR_INVALID;
    }
    const StringBase<char> marker(getRscUID()->FindNameByUID(roots[0]));
    sResourceRoot = marker.substr(0, marker.size() - kRootMarkerLength).c_str();
    SetArchiveFileOpener(&OpenArchiveRaw);
    SetArchiveFolderLister(&ListArchiveRaw);
    return ERROR_OK;
}

int SystemTarsel::init() {
    const int base = SystemBase::init();
    if (base != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, base, "SystemTarsel::init");
        return base;
    }
    findMouse();
    if (mCtrlIndex < 0) {
        KIT_LOG(LOG_KIND_ERROR, "SystemTarsel::init", "Impossible de trouver une souris !");
    }
    return ERROR_OK;
}

void SystemTarsel::findMouse() {
    for (int slot = 0; slot < ts::ctrl::MAX_DEVICES; ++slot) {
        if (ts::ctrl::GetMouse(slot, nullptr)) {
            mCtrlIndex = std::int8_t(slot);
            return;
        }
    }
}

int SystemTarsel::update() {
    if (!rh::frame::Update()) {
        return ERROR_STOP_RENDERING;
    }
    if (gApplicationGeneric == nullptr || !gApplicationGeneric->getUpdateFlag()) {
        return ERROR_OK;
    }
    // Not acquired while in the background, for instance: it may come later.
    if (mCtrlIndex < 0) {
        findMouse();
    }
    InputManager* const input = gApplicationGeneric->peekInputManager();
    if (mCtrlIndex >= 0 && input != nullptr) {
        feedMouse(input->getMouse());
    }
    return ERROR_OK;
}

void SystemTarsel::feedMouse(Mouse& ioMouse) const {
    ts::ctrl::MouseState state;
    if (!ts::ctrl::GetMouse(mCtrlIndex, &state)) {
        return;
    }
    const MouseCursor& cursor = ioMouse.getCursor(0);
    const MouseFeedCursor current = {{cursor.mButtons[0] != 0, cursor.mButtons[1] != 0}, cursor.mPosition};
    MouseFeedEvent events[kMouseFeedMaxEvents];
    const int count = DecideMouseEvents(current, state, ts::ctrl::IsCursorInClient(), events);
    InterfaceManager* const gui = gApplicationGeneric->peekInterfaceManager();
    for (int i = 0; i < count; ++i) {
        const MouseFeedEvent& event = events[i];
        if (event.kind == MouseFeedEvent::MOVE) {
            const Point2i old = ioMouse.getCursor(0).mPosition;
            ioMouse.setPosition(event.position, 0);
            if (gui != nullptr) {
                gui->onMouseEvent(MouseEvent(event.position - old, 0));
            }
            continue;
        }
        const bool pressed = event.kind == MouseFeedEvent::PRESS;
        bool doubleClick = false;
        ioMouse.setButtonState(event.button, pressed, doubleClick, 0);
        if (gui != nullptr) {
            gui->onMouseEvent(pressed ? MouseEvent(event.button, doubleClick, 0) : MouseEvent(event.button, 0));
        }
    }
}

RscUID SystemTarsel::resolveUID(const char* const iPattern, const bool iVerbose) {
    const TsUID* const sRscUID = getRscUID();
    KIT_ASSERT(sRscUID && "La lecture du BigFile Tarsel a probablement échouée");
    return rh::load::ResolveUID(iPattern, iVerbose);
}

int SystemTarsel::loadUIDs(const ts::vector<unsigned int>& iUIDs) {
    if (rh::load::LoadUIDs(iUIDs)) {
        return ERROR_OK;
    }
    // The loader said why on the console; a stop is no failure.
    if (isStopping()) {
        return ERROR_STOP_RENDERING;
    }
    KIT_LOG(LOG_KIND_WARNING, "SystemTarsel::loadUIDs", "Chargement des ressources abandonné");
    return ERROR_FAILED;
}

bool SystemTarsel::isStopping() {
    return ts::core::IsQuitRequested() || ts::core::IsCloseRequested();
}

bool SystemTarsel::textureExists(const char* const iPath) {
    StringBase<char> name;
    getApplicationGeneric()->getCompletePath(iPath, name);
    StringBase<char> extension(GetFileExtension(name.c_str()));
    extension.toLower();
    for (const char* const textureExtension : kTextureExtensions) {
        if (extension == textureExtension) {
            name.resize(name.size() - extension.size());
            name << "_????_????" << extension.c_str();
            break;
        }
    }
    // Asked whether a file is there, before it is read or written: "no" is an answer, not a fault.
    return resolveUID(name.c_str(), false) != 0;
}

bool SystemTarsel::pathExists(const char* const iPath, bool& oIsDirectory) {
    StringBase<char> path;
    getApplicationGeneric()->getCompletePath(iPath, path);
    DirFinder finder;
    finder.open(path.c_str());
    if (finder.next()) {
        oIsDirectory = finder.isDirectory();
        return true;
    }
    // A folder has no entry of its own: it exists when something lies below it.
    if (!path.empty() && path.back() != '\\') {
        path << "\\";
    }
    path << "*";
    finder.open(path.c_str());
    oIsDirectory = finder.next();
    return oIsDirectory;
}
