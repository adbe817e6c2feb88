#include "win32/SdlWindow.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>

namespace win32 {

void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* const info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

} // namespace win32
