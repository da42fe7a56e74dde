/*
 * Gathers key and pointer events as they arrive and turns them into a steady picture for each
 * frame. HandleEvent fills the held, tapped and arriving keys; Poll then publishes them as the
 * frame's keys and presses, and samples the joystick axes and the gyroscope directly from SDL.
 * Poll should therefore run once a frame, after the window's events were handed in. The pointer
 * axes are the exception: they change as soon as the mouse event is handled. Devices are opened
 * and closed both by events and by Poll.
 */
#include "platform/window/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace qd {

namespace {

constexpr std::string_view kAxisPrefix = "Joystick ";

// The cast to unsigned char matters: std::tolower is undefined for negative values, which the
// bytes of non-ASCII key names can be.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Lets GetKey skip building a lower-case copy when the name already has no capitals.
bool HasUpper(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isupper(c) != 0; });
}

// "Joystick 7" -> 7; 0 for anything else.
int AxisNumber(std::string_view name) {
    if (name.size() <= kAxisPrefix.size() || name.substr(0, kAxisPrefix.size()) != kAxisPrefix) return 0;
    const std::string_view digits = name.substr(kAxisPrefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest must be digits, so "Joystick 7x" gives 0. A minus sign does parse, and Axis
    // turns such numbers away by range.
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    return number;
}

}  // namespace

SdlInput::SdlInput() {
    // A transmitter keeps flying the drone while the pointer is over another window.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    OpenFirstJoystick();
}

// Devices are closed while their subsystems still run; the flags match those of the constructor.
SdlInput::~SdlInput() {
    CloseGyroscopes();
    CloseJoystick();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void SdlInput::SetGyroscope(bool on) {
    if (on == gyroOn_) return;
    // Remembered so that a gamepad connected later has its gyroscope opened too.
    gyroOn_ = on;
    if (on) {
        OpenGyroscopes();
    } else {
        CloseGyroscopes();
    }
}

// Opens only what is not open yet, so it can run again when a joystick arrives. A sensor that
// fails to open leaves the pointer null and the search goes on.
void SdlInput::OpenGyroscopes() {
    for (int i = 0; i < SDL_NumSensors() && !gyroscope_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO) gyroscope_ = SDL_SensorOpen(i);
    if (!joystick_ || controller_) return;
    // The gamepad's, through SDL's game controller layer, held only while the switch is on.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Matched by instance ID, because device indices shift as devices come and go.
        if (SDL_JoystickGetDeviceInstanceID(i) != joystickId_) continue;
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
        break;
    }
    if (!controller_) return;
    if (SDL_GameControllerHasSensor(controller_, SDL_SENSOR_GYRO)) {
        SDL_GameControllerSetSensorEnabled(controller_, SDL_SENSOR_GYRO, SDL_TRUE);
    } else {
        // Without a gyroscope the controller has no use here. The joystick stays open, as it holds
        // its own SDL reference.
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
}

void SdlInput::CloseGyroscopes() {
    if (gyroscope_) SDL_SensorClose(gyroscope_);
    gyroscope_ = nullptr;
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    gyro_.fill(0.0f);
}

// Unknown names end up as axis 0, which reads 0.
float SdlInput::GetAxis(std::string_view name) const {
    if (name == kPointerX) return pointerX_;
    if (name == kPointerY) return pointerY_;
    if (name == kGyroX) return gyro_[0];
    if (name == kGyroY) return gyro_[1];
    if (name == kGyroZ) return gyro_[2];
    return Axis(AxisNumber(name));
}

float SdlInput::Axis(int number) const {
    if (number < 1 || number > kAxes) return 0.0f;
    return axes_[static_cast<std::size_t>(number - 1)];
}

// Reads the frame's copy rather than the held keys, so the answer stays the same between two
// polls.
bool SdlInput::GetKey(std::string_view key) const {
    if (HasUpper(key)) return frame_.find(Lower(key)) != frame_.end();
    return frame_.find(key) != frame_.end();
}

std::string SdlInput::JoystickName() const {
    const char* name = joystick_ ? SDL_JoystickName(joystick_) : nullptr;
    return name ? name : "";
}

void SdlInput::Poll() {
    // Events can be missed (a device that came and went between two pumps), so the device list
    // itself decides.
    if (joystick_ && !SDL_JoystickGetAttached(joystick_)) CloseJoystick();
    if (!joystick_) OpenFirstJoystick();
    // Axes the device does not have stay at 0.
    axes_.fill(0.0f);
    if (joystick_) {
        const int count = std::min(SDL_JoystickNumAxes(joystick_), kAxes);
        for (int i = 0; i < count; ++i) {
            // The raw range is -32768..32767, so the lowest value gives slightly less than -1 and
            // is clamped.
            const float v = static_cast<float>(SDL_JoystickGetAxis(joystick_, i)) / 32767.0f;
            axes_[static_cast<std::size_t>(i)] = std::clamp(v, -1.0f, 1.0f);
        }
    }
    ReadGyroscope();
    // A key pressed and released between two polls is gone from the held set but still in the
    // tapped one, so it reads as down for this one frame.
    frame_ = held_;
    frame_.insert(tapped_.begin(), tapped_.end());
    tapped_.clear();
    // The swap hands over the new presses, and the clear then drops those of the frame before. A
    // key tapped twice within a frame is listed twice.
    pressed_.swap(arriving_);
    arriving_.clear();
}

// The machine's own sensor is tried first, the gamepad's when that is absent or fails. If neither
// can be read the rates stay 0 instead of keeping old ones.
void SdlInput::ReadGyroscope() {
    gyro_.fill(0.0f);
    float rates[3] = {0.0f, 0.0f, 0.0f};
    bool read = gyroscope_ && SDL_SensorGetData(gyroscope_, rates, 3) == 0;
    if (!read && controller_ && SDL_GameControllerIsSensorEnabled(controller_, SDL_SENSOR_GYRO))
        read = SDL_GameControllerGetSensorData(controller_, SDL_SENSOR_GYRO, rates, 3) == 0;
    if (!read) return;
    // SDL's radians per second in turns per second; a sensor's glitch must not spin the view.
    constexpr float kRadiansPerTurn = 6.2831853f;
    // Half a turn per second, about 3.14 radians, gives 0.5; anything beyond a full turn per
    // second is cut to 1.
    for (std::size_t i = 0; i < 3; ++i)
        gyro_[i] = std::isfinite(rates[i]) ? std::clamp(rates[i] / kRadiansPerTurn, -1.0f, 1.0f) : 0.0f;
}

bool SdlInput::HasTouchScreen() const { return SDL_GetNumTouchDevices() > 0; }

void SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            // Auto-repeat would otherwise count as new presses.
            if (event.key.repeat) break;
            const char* name = SDL_GetKeyName(event.key.keysym.sym);
            if (!name || !*name) break;
            std::string key = Lower(name);
            tapped_.insert(key);
            arriving_.push_back(key);
            held_.insert(std::move(key));
            break;
        }
        case SDL_KEYUP: {
            const char* name = SDL_GetKeyName(event.key.keysym.sym);
            // The tapped set is left alone, or a short tap would be lost before Poll sees it.
            if (name && *name) held_.erase(Lower(name));
            break;
        }
        case SDL_MOUSEMOTION: {
            int w = 0;
            int h = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(event.motion.windowID)) SDL_GetWindowSize(window, &w, &h);
            if (w <= 0 || h <= 0) break;
            // Window units from the top left to -1..1 from the middle, y up.
            pointerX_ = std::clamp(2.0f * (static_cast<float>(event.motion.x) + 0.5f) / static_cast<float>(w) - 1.0f,
                                   -1.0f, 1.0f);
            pointerY_ = std::clamp(1.0f - 2.0f * (static_cast<float>(event.motion.y) + 0.5f) / static_cast<float>(h),
                                   -1.0f, 1.0f);
            break;
        }
        case SDL_WINDOWEVENT:
            // The release of a key held while focus moves away never reaches us.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) held_.clear();
            break;
        case SDL_JOYDEVICEADDED:
            if (!joystick_) OpenFirstJoystick();
            break;
        case SDL_JOYDEVICEREMOVED:
            // On removal `which` is an instance ID, so pulling out some other device changes
            // nothing.
            if (joystick_ && event.jdevice.which == joystickId_) {
                CloseJoystick();
                OpenFirstJoystick();
            }
            break;
        default:
            break;
    }
}

void SdlInput::OpenFirstJoystick() {
    const int count = SDL_NumJoysticks();
    // Devices that fail to open are passed over; the first that opens ends the loop.
    for (int i = 0; i < count && !joystick_; ++i) {
        joystick_ = SDL_JoystickOpen(i);
        if (!joystick_) continue;
        joystickId_ = SDL_JoystickInstanceID(joystick_);
        if (gyroOn_) OpenGyroscopes();
    }
}

// Zeroing the axes keeps a stick from staying deflected after its device is gone. The machine's
// own gyroscope remains open.
void SdlInput::CloseJoystick() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    gyro_.fill(0.0f);
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    joystickId_ = -1;
    axes_.fill(0.0f);
}

}  // namespace qd
