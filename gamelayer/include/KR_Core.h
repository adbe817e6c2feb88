#pragma once
// The layer's core class, exported for its users: it holds nothing and nothing outside it can
// make one.

class KR_Core {
public:
    KR_Core& operator=(const KR_Core&) { return *this; }

private:
    KR_Core() {}
};
