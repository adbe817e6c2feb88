#pragma once

// The time wrapped into a loop of the given length (above 0): a time above the length lands in
// (0, length], one below 0 in [0, length), a time inside stays.
float WrapLoopTime(float inTime, float inLength);
