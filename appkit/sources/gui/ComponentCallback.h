#pragma once
// What a widget calls back when it fires: a function of the sender and the user data.

class Component;

using ComponentCallbackFunction = void (*)(Component* iSender, void* iUserData);

struct ComponentCallback {
    void set(const ComponentCallbackFunction iFunction, void* const iUserData) {
        mFunction = iFunction;
        mUserData = iUserData;
    }
    // Nothing happens without a function.
    void fire(Component* const iSender) const {
        if (mFunction != nullptr) {
            mFunction(iSender, mUserData);
        }
    }

    void* mUserData = nullptr;
    ComponentCallbackFunction mFunction = nullptr;
};
