#include "core/TsLibC_Wildcard.h"

#include "core/TsLibC_String.h"

#include <cstdint>
#include <cstring>

namespace ts::libc {

namespace {

constexpr int kMaxDepth = 20;

enum class SetResult { Match, NoMatch, NotASet };

struct Matcher {
    const char* textStart;

    int Fold(const char c, const int flags) const {
        const auto byte = static_cast<unsigned char>(c);
        return (flags & WM_CASEFOLD) != 0 ? Tolower(byte) : byte;
    }

    bool IsLeadingPeriod(const char* const text, const int flags) const {
        return *text == '.' && (flags & WM_PERIOD) != 0 &&
               (text == textStart || ((flags & WM_PATHNAME) != 0 && text[-1] == '/'));
    }

    // Reads one member character of a set at p; false at the end of the pattern or at a '/' in
    // path-name mode, which both make the '[' an ordinary character.
    bool SetCharacter(const char*& p, const int flags, int& out) const {
        if (*p == '\\' && (flags & WM_NOESCAPE) == 0) {
            ++p;
        }
        if (*p == '\0' || (*p == '/' && (flags & WM_PATHNAME) != 0)) {
            return false;
        }
        out = Fold(*p++, flags);
        return true;
    }

    // p is just after the '['; on a match it moves past the closing ']'.
    SetResult MatchSet(const char*& p, const char c, const int flags) const {
        const char* q = p;
        const bool negated = *q == '!' || *q == '^';
        if (negated) {
            ++q;
        }
        const int folded = Fold(c, flags);
        bool found = false;
        // A ']' first in the set is a member.
        for (bool first = true; first || *q != ']'; first = false) {
            int low = 0;
            if (!SetCharacter(q, flags, low)) {
                return SetResult::NotASet;
            }
            int high = low;
            if (q[0] == '-' && q[1] != ']' && q[1] != '\0') {
                ++q;
                if (!SetCharacter(q, flags, high)) {
                    return SetResult::NotASet;
                }
            }
            found = found || (folded >= low && folded <= high);
        }
        if (found == negated) {
            return SetResult::NoMatch;
        }
        p = q + 1;
        return SetResult::Match;
    }

    // Where the most recent star that tries several positions resumes: the rest of the pattern
    // after it, the text position it tries next and the stars passed up to it.
    struct BacktrackPoint {
        const char* pattern = nullptr;
        const char* text = nullptr;
        int depth = 0;
    };

    enum class Step { Next, Mismatch, Matched, Failed };

    // Matches one element of the pattern at the text, moving both past it.
    Step MatchElement(const char*& pattern, const char*& text, int& flags, int& depth, BacktrackPoint& star) const {
        const char pc = *pattern++;
        switch (pc) {
        case '\0':
            return *text == '\0' || ((flags & WM_LEADING_DIR) != 0 && *text == '/') ? Step::Matched : Step::Mismatch;
        case '?':
            if (*text == '\0' || (*text == '/' && (flags & WM_PATHNAME) != 0) || IsLeadingPeriod(text, flags)) {
                return Step::Mismatch;
            }
            ++text;
            return Step::Next;
        case '*':
            return MatchStar(pattern, text, flags, depth, star);
        case '[': {
            if (*text == '\0' || (*text == '/' && (flags & WM_PATHNAME) != 0) || IsLeadingPeriod(text, flags)) {
                return Step::Mismatch;
            }
            const SetResult result = MatchSet(pattern, *text, flags);
            if (result == SetResult::NoMatch || (result == SetResult::NotASet && !SameCharacter(pc, *text, flags))) {
                return Step::Mismatch;
            }
            ++text;
            return Step::Next;
        }
        case '\\':
            if ((flags & WM_NOESCAPE) == 0 && *pattern != '\0') {
                return SameCharacter(*pattern++, *text++, flags) ? Step::Next : Step::Mismatch;
            }
            [[fallthrough]];
        default:
            return SameCharacter(pc, *text++, flags) ? Step::Next : Step::Mismatch;
        }
    }

    // pattern is just after a '*'. A star that ends the pattern or, in path-name mode, precedes a
    // '/' has one way to match; any other becomes the backtrack point, first trying the empty
    // sequence.
    Step MatchStar(const char*& pattern, const char*& text, int& flags, int& depth, BacktrackPoint& star) const {
        while (*pattern == '*') {
            ++pattern;
        }
        if (IsLeadingPeriod(text, flags)) {
            return Step::Mismatch;
        }
        const bool pathName = (flags & WM_PATHNAME) != 0;
        if (*pattern == '\0') {
            return !pathName || (flags & WM_LEADING_DIR) != 0 || std::strchr(text, '/') == nullptr ? Step::Matched
                                                                                                   : Step::Mismatch;
        }
        if (*pattern == '/' && pathName) {
            text = std::strchr(text, '/');
            return text != nullptr ? Step::Next : Step::Mismatch;
        }
        if (depth == kMaxDepth) {
            return Step::Failed;
        }
        ++depth;
        flags &= ~WM_PERIOD;
        star = {pattern, text, depth};
        return Step::Next;
    }

    // Moves the backtrack point's star one character further; false when it cannot: at the end
    // of the text, or past the '/' it has just tried in path-name mode.
    static bool Backtrack(BacktrackPoint& star, const char*& pattern, const char*& text, int& depth, const int flags) {
        if (star.pattern == nullptr || *star.text == '\0' || (*star.text == '/' && (flags & WM_PATHNAME) != 0)) {
            return false;
        }
        ++star.text;
        if (*star.text == '\0') {
            return false;
        }
        pattern = star.pattern;
        text = star.text;
        depth = star.depth;
        return true;
    }

    // One backtrack point, the latest star: an earlier star sliding further could only place
    // the pattern between the stars later in the text, which never helps (a star does not
    // cross a '/' in path-name mode, so a '/' after it pins the part it is in). At most
    // pattern length x text length steps.
    bool Match(const char* pattern, const char* text, int flags, std::uint64_t& steps) const {
        BacktrackPoint star;
        int depth = 0;
        for (;;) {
            ++steps;
            switch (MatchElement(pattern, text, flags, depth, star)) {
            case Step::Next:
                break;
            case Step::Matched:
                return true;
            case Step::Failed:
                return false;
            case Step::Mismatch:
                if (!Backtrack(star, pattern, text, depth, flags)) {
                    return false;
                }
                break;
            }
        }
    }

    bool SameCharacter(const char pc, const char tc, const int flags) const {
        return tc != '\0' && Fold(pc, flags) == Fold(tc, flags);
    }
};

} // namespace

bool WildcardMatch(const char* const pattern, const char* const text, const int flags) {
    std::uint64_t steps = 0;
    return WildcardMatchCounted(pattern, text, flags, &steps);
}

bool WildcardMatchCounted(const char* const pattern, const char* const text, const int flags,
                          std::uint64_t* const outSteps) {
    *outSteps = 0;
    if (pattern == nullptr || text == nullptr) {
        return false;
    }
    return Matcher{text}.Match(pattern, text, flags, *outSteps);
}

WildcardPattern::WildcardPattern(const char* const pattern, const int flags) : mPattern(pattern), mFlags(flags) {
    if (pattern == nullptr) {
        return;
    }
    const bool escapes = (flags & WM_NOESCAPE) == 0;
    const auto literal = [escapes](const char c) {
        return std::strchr("*?[]", c) == nullptr && !(escapes && c == '\\');
    };
    mLength = std::strlen(pattern);
    while (mPrefixLength < mLength && literal(pattern[mPrefixLength])) {
        ++mPrefixLength;
    }
    // A text may end anywhere in a leading-directory match, so only the prefix tells then.
    if (mPrefixLength < mLength && (flags & WM_LEADING_DIR) == 0) {
        while (mSuffixLength < mLength && literal(pattern[mLength - 1 - mSuffixLength])) {
            ++mSuffixLength;
        }
    }
}

bool WildcardPattern::Matches(const char* const text) const {
    if (text == nullptr) {
        return false;
    }
    const Matcher matcher{text};
    for (std::size_t i = 0; i < mPrefixLength; ++i) {
        if (!matcher.SameCharacter(mPattern[i], text[i], mFlags)) {
            return false;
        }
    }
    if (mSuffixLength > 0) {
        const std::size_t textLength = std::strlen(text);
        if (textLength < mSuffixLength) {
            return false;
        }
        const char* const patternEnd = mPattern + mLength - mSuffixLength;
        const char* const textEnd = text + textLength - mSuffixLength;
        for (std::size_t i = 0; i < mSuffixLength; ++i) {
            if (!matcher.SameCharacter(patternEnd[i], textEnd[i], mFlags)) {
                return false;
            }
        }
    }
    return WildcardMatch(mPattern, text, mFlags);
}

} // namespace ts::libc
