#include "Manager.h"

#include "ErrorCode.h"

int Manager::init() {
    if (mInitialized) {
        return ERROR_ALREADY_INITIALIZED;
    }
    mInitialized = true;
    return ERROR_OK;
}

int Manager::update() {
    return ERROR_OK;
}
