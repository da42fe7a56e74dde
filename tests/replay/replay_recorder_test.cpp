#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "replay/ReplayRecorder.h"
#include "support/AllocationCount.h"
#include "support/GameFixture.h"

namespace qd::testing {
namespace {

class ReplayRecorderFrames : public GameFixture {};

// Recording a frame, the sticks, the drone, another drone in sight and the events, only appends
// to buffers that grow now and then: ten thousand frames make a handful of allocations, not one
// a frame.
TEST_F(ReplayRecorderFrames, RecordingAFrameAllocatesOnlyAsTheBuffersGrow) {
    Start("Field");
    Frames(2);
    GameObject& other = scene().CreateObject("Kestrel", &scene().Find("Ghost drones")->GetTransform());
    other.SetTag("Ghost drone");
    Frames(2);
    auto* recorder = scene().FindComponent<ReplayRecorder>();
    ASSERT_TRUE(recorder);
    ASSERT_EQ(recorder->Recording().drones.size(), 1u);
    const std::size_t framesBefore = recorder->Recording().frames.size();
    const long before = AllocationCount();
    for (int i = 0; i < 10000; ++i) recorder->LateUpdate();
    const long made = AllocationCount() - before;
    EXPECT_EQ(recorder->Recording().frames.size(), framesBefore + 10000);
    EXPECT_GT(recorder->Recording().samples.size(), 2000u);
    EXPECT_LE(made, 8) << "allocations in ten thousand frames";
}

}  // namespace
}  // namespace qd::testing
