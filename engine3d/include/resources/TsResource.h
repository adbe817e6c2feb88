#pragma once
// The interface of every engine resource: a reference-counted object made by the factory of its
// class from a loaded image.

#include "TsRscUID.h"
#include "kernel/TsInterface.h"

class TsResource : public TsInterface {
public:
    virtual RscClassUID GetClassUID() const = 0;
    virtual RscUID GetUID() const = 0;

protected:
    ~TsResource() = default;
};
