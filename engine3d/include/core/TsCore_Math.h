#pragma once
// The engine's vector, matrix and quaternion library. Angles are in radians.

#include "TsCore_MathBounds.h"
#include "TsCore_MathCurve.h"
#include "TsCore_MathFast.h"
#include "TsCore_MathGaussian.h"
#include "TsCore_MathMatrix.h"
#include "TsCore_MathQuat.h"
#include "TsCore_MathScalar.h"
#include "TsCore_MathTypes.h"
#include "TsCore_MathVec.h"

// Fills the tables of the fast functions; returns true. The update and shut steps have nothing to do.
bool tscore_Math_Init();
void tscore_Math_Update();
void tscore_Math_Shut();
