#pragma once
// What a widget calls back when it fires: a function with the sender and the user data.

class Component;

using ComponentCallbackFunction = void (*)(Component* iSender, void* iData);

struct ComponentCallback {
    void set(const ComponentCallbackFunction iFunction, void* const iData, const int iExtra = 0) {
        mFunction = iFunction;
        mData = iData;
        mExtra = iExtra;
    }
    // Nothing without a function.
    void fire(Component* const iSender) const {
        if (mFunction != nullptr) {
            mFunction(iSender, mData);
        }
    }

    void* mData = nullptr;
    // Kept, never passed.
    int mExtra = 0;
    ComponentCallbackFunction mFunction = nullptr;
};
