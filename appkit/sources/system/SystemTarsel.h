#pragma once
// The kit's system manager bound to the 3D engine: it starts the scene layer and with it the
// engine, opens the resource archive and its name table, finds the resource root, makes the
// kit's text and data files readable out of the archive, resolves names and patterns to resource
// UIDs and loads resources through the scene layer's loader, and runs the scene layer once per
// frame, which around a reset of the graphics device has the 2D engine drop and restore its
// textures and the windows' device objects.

#include "SystemBase.h"
#include "utils/StringBase.h"

#include "load/RhNameTable.h"

#include "core/TsCore_STL_I.h"
#include "resources/TsRscUID.h"

#include <cstdint>

class Mouse;
class TsUID;

class SystemTarsel : public SystemBase {
public:
    // The resource archive's base name, in the working folder.
    static constexpr const char* kArchiveName = "BIGFILE_DX";

    // No mouse yet; the screen size is the frame raster's.
    SystemTarsel();
    // Drops the name table, then stops the frame interface and the scene core.
    ~SystemTarsel() override;

    // Once, before any manager exists: starts the frame interface, opens the archive, loads its
    // name table (2 when there is none), registers the raw-data classes and finds the one
    // "*_root.txt" marker (11 without one, 1 with several). 2 as well when the engine cannot start.
    static int initStatic();
    // The base's init, then the mouse's input slot (logged when there is none; still 0).
    int init() override;
    // The scene layer's frame: 0, or ERROR_STOP_RENDERING once the program must quit. A mouse
    // that was absent is looked for again. While updates are on, the pointing device's buttons 0
    // and 1 and its position go to cursor 0 of the input manager's mouse, each change as a mouse event
    // to the interface manager.
    int update() override;

    // The one UID whose name matches the pattern (letter case ignored, '*' crossing '\'); 0 for
    // none or several, said on the debug console when verbose.
    static RscUID resolveUID(const char* iPattern, bool iVerbose);
    // Loads the resources before returning: 0. Gives up on quit, on close, or after a bounded time:
    // ERROR_STOP_RENDERING without a line of its own when the program is stopping, else
    // ERROR_FAILED with a warning.
    static int loadUIDs(const ts::vector<unsigned int>& iUIDs);
    // Whether the main window was asked to close or the program to quit: every load gives up from
    // then on.
    static bool isStopping();
    // Whether one archive texture matches the picture's name: below the application's base folder,
    // a picture extension stands for "_????_????" (the used size) and the extension.
    static bool textureExists(const char* iPath);
    // Whether the archive holds the file, or something below the folder, at the completed path.
    static bool pathExists(const char* iPath, bool& oIsDirectory);

    // The scene loader's name table.
    static TsUID* getRscUID() { return rh::load::GetNameTable(); }
    // The folder prefix of the root marker, as "data\".
    static const StringBase<char>& getResourceRoot() { return sResourceRoot; }

    // The mouse's input slot; -1 when none.
    int getCtrlIndex() const { return mCtrlIndex; }

private:
    void findMouse();
    void feedMouse(Mouse& ioMouse) const;

    std::int8_t mCtrlIndex = -1;

    static StringBase<char> sResourceRoot;
};
