#pragma once
// Files the engine does not interpret (texts, ini files, fonts, tables): the image is the file's
// bytes. Each kind of file is a class registered at run time, served by a raw-data factory of
// its own; the registry of these factories lives from the resource manager's Init to its Shut.

#include "TsResource.h"
#include "core/TsCore_STL_I.h"

#include <cstdint>

class TsRawData : public TsResource {
public:
    // True at once when a raw-data factory already serves the class; else creates one and
    // registers it with the resource manager. False when it cannot be made or registered.
    static bool RegisterClass(RscClassUID inClassUID);
    // The class of ts::UIDFromName(name), registered; 0 for a null name or a failed registration.
    static RscClassUID RegisterClassByName(const char* inName);
    // The registered classes in registration order.
    static bool GetClasses(ts::vector<unsigned int>& outClasses);
    // The one shared instance of the first registered factory that holds the UID; null when none
    // does. The image is freed with the instance's last reference.
    static TsRawData* Create(RscUID inUID);

    // Called by the resource manager only.
    static void InitRegistry();
    // Destroys the raw-data factories, after the manager has shut them.
    static void ShutRegistry();

    const void* GetData() const;
    std::uint32_t GetSize() const;

protected:
    virtual ~TsRawData() = default;
};
