#pragma once
// Shell-style pattern matching with the rules of POSIX fnmatch: '?', '*', bracket sets with ranges
// and negation ('!' or '^'), backslash escapes.

#include <cstddef>
#include <cstdint>

namespace ts::libc {

enum WildcardFlags : int {
    WM_NOESCAPE = 1,    // a backslash is an ordinary character
    WM_PATHNAME = 2,    // a '/' of the text is matched only by a literal '/'
    WM_PERIOD = 4,      // a leading '.' (also after a '/' with WM_PATHNAME) is matched only literally
    WM_LEADING_DIR = 8, // the pattern may match a leading part of the text that ends at a '/'
    WM_CASEFOLD = 16,   // letters compare without case
};

// True when text matches pattern. Each '*' that has to try several positions counts one level;
// a match that needs more than 20 levels fails. A null pattern or text never matches. The work
// is bounded by pattern length x text length, whatever the pattern.
bool WildcardMatch(const char* pattern, const char* text, int flags);
// The same match, giving the number of pattern elements it compared.
bool WildcardMatchCounted(const char* pattern, const char* text, int flags, std::uint64_t* outSteps);

// One pattern matched against many texts, with WildcardMatch's results: the characters the pattern
// begins and ends with that match only themselves are compared first, which turns most texts away
// without the matcher. The pattern is not copied.
class WildcardPattern {
public:
    WildcardPattern(const char* pattern, int flags);
    bool Matches(const char* text) const;

private:
    const char* mPattern;
    int mFlags;
    std::size_t mLength = 0;
    std::size_t mPrefixLength = 0;
    std::size_t mSuffixLength = 0;
};

} // namespace ts::libc
