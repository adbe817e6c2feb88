#pragma once
// A handle on the loader (load/RhLoader.h): every handle works on the one loader state.

#include "object/RhObject.h"

#include "resources/TsRscUID.h"

class RhLoad : public RhObject {
public:
    static RhLoad* Create();
    std::uint32_t Release() override;

    // Appends the UID to the pending queue; 0 is ignored.
    void Load(RscUID inUID);
    // Neither a pending nor an active queue.
    bool IsDone() const;
    // Loads the one UID synchronously through a temporary handle; false when the wait gave up.
    static bool LoadNow(RscUID inUID);

protected:
    RhLoad() = default;
    ~RhLoad() override = default;
};
