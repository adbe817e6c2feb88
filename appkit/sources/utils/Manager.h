#pragma once
// Base of every kit manager. The application keeps one of each kind in its manager table,
// at the index given by the manager's id.

enum ManagerId : int {
    MANAGER_LANG = 0,
    MANAGER_SYSTEM = 1,
    MANAGER_ENGINE2D = 2,
    MANAGER_SKIN = 3,
    MANAGER_COMPONENTGS = 4,
    MANAGER_INTERFACE = 5,
    MANAGER_INPUT = 6,
    MANAGER_SOUND = 7,
    MANAGER_COUNT = 8,
};

class Manager {
public:
    Manager() = default;
    virtual ~Manager() = default;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Marks the manager initialised; a second call answers ERROR_ALREADY_INITIALIZED and changes
    // nothing. A manager's own init calls this first and returns its code when not 0.
    virtual int init();
    virtual int update();
    virtual ManagerId getId() const = 0;
    bool isInitialized() const { return mInitialized; }

private:
    bool mInitialized = false;
};
