#pragma once
// What the game keeps with one session (the avatars a client plays). The session owns it, so it
// goes with the session however the session ends, also when the network manager goes at exit.

namespace Korrin {

class KR_SessionData {
public:
    virtual ~KR_SessionData() = default;
};

} // namespace Korrin
