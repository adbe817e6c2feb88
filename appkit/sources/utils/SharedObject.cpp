#include "SharedObject.h"

#include "Assert.h"

SharedObject::~SharedObject() {
    KIT_ASSERT(mReferenceCount == 0);
}

void SharedObject::incReferenceCount() {
    KIT_ASSERT(mReferenceCount > 0);
    ++mReferenceCount;
}

void SharedObject::decReferenceCount() {
    --mReferenceCount;
    KIT_ASSERT(mReferenceCount >= 0);
    if (mReferenceCount == 0) {
        delete this;
    }
}
