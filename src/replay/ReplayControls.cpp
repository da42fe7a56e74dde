/*
 * Each Update reads the keys first and then redraws the labels from the player and the camera, so
 * a key's effect on them shows in the same frame. The labels keep no state of their own: they are
 * worked out from the replay's present position, which is why seeking back also takes back laps
 * and results. The public methods are the actions, and space, C and V call the same ones.
 */
#include "replay/ReplayControls.h"

#include <cmath>
#include <cstdio>

#include "i18n/RuntimeStrings.h"
#include "i18n/Str.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputDevice.h"
#include "platform/services/RaceCourse.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "replay/ReplayCamera.h"
#include "replay/ReplayPlayer.h"

namespace qd {

namespace {

// Sets a label only when its text differs, since Update calls this for the same labels every
// frame. A label that is not there is passed over.
void Show(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get(); t && t->GetText() != text) t->SetText(std::move(text));
}

}  // namespace

// Rounds down to whole seconds, so 125.9 gives "2:05". Anything below zero shows as "0:00", and
// minutes run on past the hour: 3725 gives "62:05".
std::string ReplayControls::Clock(double seconds) {
    const auto whole = static_cast<long long>(std::floor(std::fmax(0.0, seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string ReplayControls::Word(int entry) const {
    const RuntimeStrings* s = strings.Get();
    return s ? s->RequestTranslation(entry) : std::string();
}

void ReplayControls::TogglePause() {
    if (ReplayPlayer* p = player.Get()) {
        // Played to its end, play starts it again.
        if (p->Paused() && p->Seconds() >= p->Length()) p->Seek(0.0);
        p->SetPaused(!p->Paused());
    }
}

void ReplayControls::NextSpeed() {
    if (ReplayPlayer* p = player.Get()) p->NextSpeed();
}

void ReplayControls::NextCamera() {
    if (ReplayCamera* c = camera.Get()) c->NextMode();
}

void ReplayControls::NextDrone() {
    if (ReplayCamera* c = camera.Get()) c->NextTarget();
}

void ReplayControls::SeekTo(float fraction) {
    if (ReplayPlayer* p = player.Get()) p->Seek(static_cast<double>(fraction) * p->Length());
}

void ReplayControls::ShowRaces() {
    const ReplayPlayer* p = player.Get();
    // Rebuilds only when the number of events changes, forwards or back. eventsShown_ starts at
    // the largest size_t, which no real count equals, so the first call always builds.
    if (!p || p->EventsSoFar().size() == eventsShown_) return;
    eventsShown_ = p->EventsSoFar().size();
    // The newest laps, then the last gate passed in the lap under way.
    std::vector<std::string> laps;
    std::string gate;
    for (const ReplayEvent& e : p->EventsSoFar()) {
        if (e.kind == ReplayEvent::Kind::Lap) {
            laps.push_back(lapWord + " " + std::to_string(e.a) + "  " + RaceCourse::FormatTime(e.b * 1e-3));
            gate.clear();
        } else if (e.kind == ReplayEvent::Kind::Gate) {
            // Gates are counted from 0 in the event and from 1 on the screen.
            gate = gateWord + " " + std::to_string(e.a + 1) + "  " + RaceCourse::FormatTime(e.b * 1e-3);
        }
    }
    std::string text;
    // At most four laps, newest first: with six laps, from is 2 and i runs 5, 4, 3, 2. The gate of
    // the lap under way goes above them.
    const std::size_t from = laps.size() > 4 ? laps.size() - 4 : 0;
    for (std::size_t i = laps.size(); i-- > from;) text += (text.empty() ? "" : "\n") + laps[i];
    if (!gate.empty()) text = gate + (text.empty() ? "" : "\n") + text;
    Show(races, text);
}

void ReplayControls::Update() {
    // Repeated each frame, so an object switched on again elsewhere is put away at the next
    // Update.
    for (const Ref<GameObject>& o : hidden)
        if (GameObject* g = o.Get(); g && g->IsActiveSelf()) g->SetActive(false);
    const InputDevice& input = GetApp().GetInput();
    // True only in the frame a key goes down, so holding it acts once. Each key needs its own held
    // flag.
    auto pressed = [&input](const char* key, bool& held) {
        const bool down = input.GetKey(key);
        const bool now = down && !held;
        held = down;
        return now;
    };
    if (pressed("space", spaceHeld_)) TogglePause();
    if (pressed("c", cHeld_)) NextCamera();
    if (pressed("v", vHeld_)) NextDrone();

    const ReplayPlayer* p = player.Get();
    if (!p) return;
    // The handle follows playback without notifying, so that its movement is not taken for a seek.
    // A replay of no length is skipped because its fraction would divide by zero.
    if (Slider* s = seek.Get(); s && p->Length() > 0.0)
        s->SetValueWithoutNotify(static_cast<float>(p->Seconds() / p->Length()));
    Show(clock, Clock(p->Seconds()) + " / " + Clock(p->Length()));
    char x[16];
    std::snprintf(x, sizeof x, "%gx", static_cast<double>(p->Speed()));
    Show(speed, x);
    // The caption names what the button will do, not the present state.
    Show(pauseCaption, Word(static_cast<int>(p->Paused() ? Str::ReplayPlay : Str::ReplayPause)));
    if (const ReplayCamera* c = camera.Get()) {
        // Indexed by the camera's Mode, so the order here must match that enum and a new mode
        // needs an entry.
        static constexpr Str kModes[] = {Str::CameraOnBoard, Str::CameraChase, Str::CameraOrbit, Str::CameraFree};
        Show(cameraCaption, Word(static_cast<int>(kModes[static_cast<int>(c->GetMode())])));
        if (GameObject* keys = freeCameraKeys.Get()) {
            const bool free = c->GetMode() == ReplayCamera::Mode::Free;
            if (keys->IsActiveSelf() != free) keys->SetActive(free);
        }
        const GameObject* watched = p->DroneObject(c->Target());
        // A target without an object is captioned as the player's own drone, the one the camera
        // falls back to.
        Show(droneCaption, c->Target() == 0 || !watched ? Word(static_cast<int>(Str::ReplayYou)) : watched->GetName());
    }
    ShowRaces();
    const int r = p->BattleResult();
    static constexpr Str kResults[] = {Str::Victory, Str::Defeat, Str::NoWinner};
    Show(result, r >= 0 && r <= 2 ? Word(static_cast<int>(kResults[r])) : std::string());
}

}  // namespace qd
