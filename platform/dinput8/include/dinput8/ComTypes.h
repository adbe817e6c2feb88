#pragma once
// The COM types of the input layer's interfaces.

#include "win32/ComTypes.h"

// Aggregation is not supported, so no object of this type is ever made.
struct IUnknown;
using LPUNKNOWN = IUnknown*;
