#pragma once
// An object that takes the sound manager's volume whenever it is set, once registered with the
// 2D engine.

class VolumeTarget {
public:
    virtual ~VolumeTarget() = default;
    // 0 to 255.
    virtual void setVolume(int iVolume) = 0;
};
