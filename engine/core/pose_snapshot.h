// A PoseSource that can also tell where a transform it poses stood at an earlier moment: the physics keeps a
// collider where the last step put it until the next step, so one left waiting and placed later must be
// placed as the step would have placed it, not where its bone has gone since.
// Depends on: glm.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sl {

class Transform;

class PoseSnapshot {
public:
    // The number PoseSource::poseReach gives with its boxes, read without them: a caller that has the boxes
    // of this number already needs nothing more.
    virtual uint32_t reachVersion() const = 0;
    // Keeps what the pending pose is made of now (cheap: the inputs, not the pose) and names it.
    virtual uint32_t snapshotPose() = 0;
    // The local position and rotation `posed` had, or would have had, in the pose of that snapshot; false
    // when the snapshot is gone (a newer one replaced it).
    virtual bool snapshotLocal(const Transform& posed, uint32_t snapshot, glm::vec3& position, glm::quat& rotation) = 0;

protected:
    ~PoseSnapshot() = default;
};

}  // namespace sl
