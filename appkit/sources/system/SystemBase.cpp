#include "SystemBase.h"

#include "utils/ErrorCode.h"

int SystemBase::initStatic() {
    return ERROR_OK;
}
