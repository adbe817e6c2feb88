/*
 * Builds the virtual output and returns it as a plain sink.
 */
#include "VirtualOutput.h"

namespace dsound8 {

std::unique_ptr<OutputSink> MakeVirtualOutput(Mixer& mixer) {
    return std::make_unique<VirtualOutput>(mixer);
}

} // namespace dsound8
