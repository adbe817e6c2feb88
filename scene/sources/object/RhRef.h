#pragma once
// Holds one reference of a counted object (a scene object or a model resource) and releases it
// when it lets go.

template <typename T> class RhRef {
public:
    RhRef() = default;
    ~RhRef() { drop(); }
    RhRef(const RhRef&) = delete;
    RhRef& operator=(const RhRef&) = delete;

    // Holds p with a reference of its own; the pointer already held changes nothing.
    void reset(T* const p = nullptr) {
        if (p == ptr) {
            return;
        }
        // The new reference first: the held object may hold p's last one.
        if (p != nullptr) {
            p->AddRef();
        }
        drop();
        ptr = p;
    }
    // Takes over the caller's reference of p (the one a create function returns); with p already
    // held, that reference is one too many and goes at once.
    void attach(T* const p) {
        if (p == ptr) {
            if (p != nullptr) {
                p->Release();
            }
            return;
        }
        drop();
        ptr = p;
    }
    // Holds a fresh object of T, or nothing when its creation fails.
    void create() { attach(T::Create()); }

    T* get() const { return ptr; }
    T* operator->() const { return ptr; }

private:
    void drop() {
        if (ptr != nullptr) {
            T* const held = ptr;
            ptr = nullptr;
            held->Release();
        }
    }

    T* ptr = nullptr;
};
