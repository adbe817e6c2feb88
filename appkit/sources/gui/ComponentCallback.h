#pragma once
// What a widget calls after a user action: a function of the sender and the owner's data.

class Component;

struct ComponentCallback {
    using Function = void (*)(Component* iSender, void* iUserData);

    void set(const Function iFunction, void* const iUserData, const int iExtra = 0) {
        mFunction = iFunction;
        mUserData = iUserData;
        mExtra = iExtra;
    }
    // Nothing without a function.
    void fire(Component* const iSender) const {
        if (mFunction != nullptr) {
            mFunction(iSender, mUserData);
        }
    }

    void* mUserData = nullptr;
    // Kept, never passed.
    int mExtra = 0;
    Function mFunction = nullptr;
};
