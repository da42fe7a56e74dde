#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qd {

// The parts of one drawn frame, in the order the app runs them. Whatever drives the app (a
// window, the headless runner, a server's tick) runs this same list; what differs between them
// is only what they hook into it.
enum class FramePhase : std::uint8_t {
    // Window, key, gamepad and pointer events; scripted input. Runs before the clocks advance.
    Events,
    // Messages of the services, state-stream reads among them; the clocks have advanced.
    ServiceDispatch,
    Starts,
    FixedSteps,
    Update,
    LateUpdate,
    // State-stream writes at the serialisation rate, then sending.
    ServiceSend,
    Audio,
    Drawing,
    // Deferred destruction, then a requested scene load; hooks here see the scene the next frame
    // will run (a telemetry recorder, say).
    Finish,
};

inline constexpr std::size_t kFramePhaseCount = static_cast<std::size_t>(FramePhase::Finish) + 1;

inline constexpr std::array<FramePhase, kFramePhaseCount> kFramePhases{
    FramePhase::Events,  FramePhase::ServiceDispatch, FramePhase::Starts,      FramePhase::FixedSteps,
    FramePhase::Update,  FramePhase::LateUpdate,      FramePhase::ServiceSend, FramePhase::Audio,
    FramePhase::Drawing, FramePhase::Finish};

std::string_view FramePhaseName(FramePhase phase);

}  // namespace qd
