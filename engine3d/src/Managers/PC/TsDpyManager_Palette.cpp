#include "TsDpyManager_State.h"

namespace DpyManager {

ts::sysvector<std::uint32_t> paletteBits{ts::mem::ALLOC_FLAGS_STL};

unsigned AllocPaletteNumber() {
    for (std::uint32_t word = 0; word < paletteBits.size(); ++word) {
        const std::uint32_t bits = paletteBits[word];
        if (bits == 0xFFFFFFFF) {
            continue;
        }
        unsigned bit = 0;
        while ((bits & (1u << bit)) != 0) {
            ++bit;
        }
        paletteBits[word] = bits | (1u << bit);
        return word * 32 + bit;
    }
    paletteBits.push_back(1);
    return (paletteBits.size() - 1) * 32;
}

void FreePaletteNumber(const unsigned inNumber) {
    const std::uint32_t word = inNumber / 32;
    if (word < paletteBits.size()) {
        paletteBits[word] &= ~(1u << (inNumber % 32));
    }
}

} // namespace DpyManager
