#pragma once
// A frame that turns its world transform into a view and a right-handed perspective projection
// for the display manager. The projection uses the display's aspect ratio at each UpdateMatrices.

#include "frame/RhFrame.h"

class RhCamera : public RhFrame {
public:
    static RhCamera* Create();
    std::uint32_t Release() override;

    // Identity view; fov pi/4, aspect 1, near 1, far 500, geometry flag set; the projection.
    virtual void ResetParams();
    // Updates the frame at t, then the view (the inverse of the world transform, its scale
    // ignored) and the projection. A depth range that is not 0 < near < far is reported and the
    // last good one is kept.
    virtual void UpdateMatrices(float inT);
    // The view, projection and depth range to the display manager; the viewport is kept.
    virtual void ApplyView() const;

    const ts::math::Matrix& GetView() const { return view; }
    const ts::math::Matrix& GetProjection() const { return projection; }

    float fov = 0.0f;    // field of view, radians (as MatrixPerspectiveRH takes it)
    float aspect = 0.0f; // stored only: the projection takes the display's
    float zNear = 0.0f;
    float zFar = 0.0f;
    // Geometry drawn through this camera sets shader flag 0x80 when true and clears it when false.
    bool geometryFlag = false;

protected:
    RhCamera() = default;
    ~RhCamera() override = default;
    bool Init() override;

private:
    void KeepValidDepthRange();
    void BuildProjection();

    ts::math::Matrix view;
    ts::math::Matrix projection;
    float goodNear = 0.0f;
    float goodFar = 0.0f;
    bool badRangeReported = false;
};
