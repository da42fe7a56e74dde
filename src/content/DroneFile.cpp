// Reads the drones' files: every value checked against its range, every fault one line naming
// the file and the key.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ContentError.h"
#include "content/ContentJson.h"
#include "content/DroneTemplate.h"
#include "flight/DroneChoice.h"

namespace qd {

namespace {

using Json = nlohmann::json;

// Sizes and offsets of a drone's parts, in metres: a drone is not a kilometre across.
constexpr double kLongestOffset = 1000.0;

// Takes checked values out of parsed JSON and turns the first fault into a ContentError, so a
// value that is returned has passed its checks. The `where` given to the reading methods is the
// path of the parent with its closing dot, or empty at the top level: "body." and "size" give
// "body.size" in the message.
class Reader {
public:
    explicit Reader(std::string source) : file_(std::move(source)) {}

    // Takes the whole path of the key, not the parent's prefix. It never returns, which is why the
    // callers go on to use an iterator right after testing it.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ContentError(file_ + ": " + where + ": " + what);
    }
    // The reference points into `parent`, so the parsed tree must outlive it; the parsers keep
    // their root to the end for that.
    const Json& Object(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_object()) Fail(where + key, "expected an object");
        return *it;
    }
    // Whole numbers are accepted as well as fractions. With a range of 10 to 170 both ends pass
    // and 170.5 is refused.
    float Number(const Json& parent, const std::string& key, const std::string& where, float low, float high) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_number()) Fail(where + key, "expected a number");
        // Compared as read, before it is narrowed: a double beyond a float's range has no float.
        const double read = it->get<double>();
        // Written as a negated test so that a NaN, which compares false with everything, would be
        // refused too.
        if (!(read >= low && read <= high)) {
            std::ostringstream range;
            range << "expected a number from " << low << " to " << high;
            Fail(where + key, range.str());
        }
        return static_cast<float>(read);
    }
    // Checks only the shape and the shared limit of 1000 either way; zero and negative parts pass,
    // so a caller that needs positive sizes tests them itself.
    Vector3 Vec(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number())
            Fail(where + key, "expected an array of 3 numbers");
        float v[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const double read = (*it)[i].get<double>();
            if (!(std::abs(read) <= kLongestOffset))
                Fail(where + key, "expected an array of 3 numbers from -" +
                                      std::to_string(static_cast<int>(kLongestOffset)) + " to " +
                                      std::to_string(static_cast<int>(kLongestOffset)));
            v[i] = static_cast<float>(read);
        }
        return {v[0], v[1], v[2]};
    }
    // An empty text passes. Callers that need something in it, as for the drone's name and the
    // axes, test that afterwards.
    std::string Text(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        if (!it->is_string()) Fail(where + key, "expected a text");
        return it->get<std::string>();
    }
    // One number to read: its key, where the value goes and the range it must lie in. `into` has
    // to stay valid until Numbers returns.
    struct NumberKey {
        const char* key;
        float* into;
        float low, high;
    };
    // An object of numbers (and of `otherKeys`, which the caller reads from the object returned).
    const Json& Numbers(const Json& parent, const std::string& key, const std::string& at,
                        std::initializer_list<NumberKey> numbers,
                        std::initializer_list<const char*> otherKeys = {}) const {
        const Json& object = Object(parent, key, at);
        const std::string where = at + key + ".";
        // Unknown keys are looked for before anything is read, so a misspelt "firePeroid" is
        // reported as an unknown key rather than as a missing "firePeriod".
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            for (const NumberKey& n : numbers) known = known || it.key() == n.key;
            // These keys are only let through here. If the caller did not read one afterwards, its
            // absence would go unnoticed.
            for (const char* k : otherKeys) known = known || it.key() == k;
            if (!known) Fail(where + it.key(), "unknown key");
        }
        // Values are written one by one, so a fault in a later number leaves the earlier ones
        // already set. The parsers fill a local struct that the exception discards, and no
        // half-read drone gets out.
        for (const NumberKey& n : numbers) *n.into = Number(object, n.key, where, n.low, n.high);
        return object;
    }
    // Keys of {"time", "value", "slope"} in rising time; the slope is both sides' tangent.
    Curve Keys(const Json& parent, const std::string& key, const std::string& where) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(where + key, "missing");
        // An empty array is refused, so a curve has at least one key.
        if (!it->is_array() || it->empty()) Fail(where + key, "expected an array of keys");
        std::vector<Keyframe> keys;
        for (std::size_t i = 0; i < it->size(); ++i) {
            // Ends with a dot so that it can serve as a prefix, as in
            // "thrust.inputThrottleCurve[2].time"; the next check cuts the dot off to name the
            // element itself.
            const std::string at = where + key + "[" + std::to_string(i) + "].";
            const Json& k = (*it)[i];
            if (!k.is_object()) Fail(at.substr(0, at.size() - 1), "expected an object");
            OnlyKeys(k, {"time", "value", "slope"}, at);
            // Read once and stored twice below, as the tangent on either side of the key.
            const float slope = Number(k, "slope", at, -1000.0f, 1000.0f);
            keys.push_back(
                {Number(k, "time", at, -1000.0f, 1000.0f), Number(k, "value", at, -1000.0f, 1000.0f), slope, slope});
            // Times must rise strictly: 0, 0.5, 0.5 fails at the third key. Earlier elements are
            // all in `keys` by now, so the two indexes match those of the file.
            if (i > 0 && !(keys[i].time > keys[i - 1].time)) Fail(at + "time", "expected a time after the key before");
        }
        return Curve(std::move(keys));
    }
    // Catches keys that should not be there, not keys that are absent; the reading methods report
    // those. An optional key such as "topSpeed" must therefore be in the list as well.
    void OnlyKeys(const Json& object, std::initializer_list<const char*> keys, const std::string& where) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) Fail(where + it.key(), "unknown key");
        }
    }

private:
    // The source name that begins each message.
    std::string file_;
};

// A drone is a few dozen numbers.
constexpr ContentLimits kDroneLimits{std::size_t{1} << 20, 16};

// The file as a JSON object, its name checked.
// As the player may type either name.
bool SameLetters(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from
    // `b` as `a` has. The casts are needed because std::tolower is undefined for negative values,
    // which a plain char may hold.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Reads the keys that both models share for naming a drone. ParseDroneIdentity and ReadDroneFile
// both come through here, so a listing of drones and a full load apply the same naming rules.
// Unknown keys are not checked, since the permitted ones depend on the model.
DroneIdentity ReadIdentity(const Json& root, const Reader& r) {
    DroneIdentity id;
    id.model = r.Text(root, "model", "");
    if (id.model != kStableModel && id.model != kAcroModel)
        r.Fail("model", "expected \"" + std::string(kStableModel) + "\" or \"" + std::string(kAcroModel) + "\"");
    id.choice = r.Text(root, "choice", "");
    if (id.choice.empty()) r.Fail("choice", "expected a name to pick the drone by");
    id.name = r.Text(root, "name", "");
    // Stored choices, laps and rooms know the first two drones by these names.
    const std::pair<std::string_view, std::string_view> shipped[] = {{DroneChoice::Racing, DroneChoice::RacingTemplate},
                                                                     {DroneChoice::Acro, DroneChoice::AcroTemplate}};
    // A choice that matches either name of a shipped drone, whatever its capitals, demands exactly
    // that drone's template name.
    for (const auto& [choice, name] : shipped)
        if ((SameLetters(id.choice, choice) || SameLetters(id.choice, name)) && id.name != name)
            r.Fail("name", "expected \"" + std::string(name) + "\"");
    // The same rule from the other side. Without it, a file with a new choice could still take a
    // shipped drone's template name. Together the two loops let a shipped pair through only whole
    // and in its exact spelling.
    for (const auto& [choice, name] : shipped)
        if ((SameLetters(id.name, choice) || SameLetters(id.name, name)) && id.choice != choice)
            r.Fail("choice", "expected \"" + std::string(choice) + "\"");
    if (id.name.empty()) r.Fail("name", "expected a template name");
    // May be left out, and then keeps the value DroneIdentity starts with.
    if (root.contains("topSpeed")) id.topSpeed = r.Number(root, "topSpeed", "", 10.0f, 1000.0f);
    return id;
}

// The common start of both full parsers: parses the text, checks the identity and hands back the
// tree for the rest. Only the name is passed on; choice and top speed are checked here but reach
// callers through ParseDroneIdentity.
Json ReadDroneFile(std::string_view text, const std::string& source, const Reader& r, std::string_view model,
                   std::string& name) {
    const Json root = ParseContentJson(text, source, kDroneLimits.maxDepth);
    if (!root.is_object()) r.Fail("top level", "expected an object");
    const DroneIdentity id = ReadIdentity(root, r);
    // ReadIdentity accepts either model, but each parser knows the keys of one, so a valid file of
    // the other model stops here with a clear message instead of a list of unknown keys.
    if (id.model != model) r.Fail("model", "expected \"" + std::string(model) + "\"");
    name = id.name;
    return root;
}

// "body", "motors", "guardRadius" and "cameras", with the camera keys a drone adds of its own.
DroneFrameValues ReadFrame(const Reader& r, const Json& root, std::initializer_list<const char*> cameraKeys) {
    DroneFrameValues v;
    const Json& body = r.Object(root, "body", "");
    r.OnlyKeys(body, {"size"}, "body.");
    v.bodySize = r.Vec(body, "size", "body.");
    // Vec lets zero and negative numbers through, so a flat body such as 0.3, 0, 0.3 is caught
    // here.
    if (v.bodySize.x <= 0 || v.bodySize.y <= 0 || v.bodySize.z <= 0) r.Fail("body.size", "expected positive sizes");
    const Json& motors = r.Object(root, "motors", "");
    r.OnlyKeys(motors, {"halfSpacing", "height"}, "motors.");
    v.motorHalfSpacing = r.Number(motors, "halfSpacing", "motors.", 0.01f, 1.0f);
    v.motorHeight = r.Number(motors, "height", "motors.", -1.0f, 1.0f);
    v.guardRadius = r.Number(root, "guardRadius", "", 0.005f, 1.0f);
    const Json& cameras = r.Object(root, "cameras", "");
    // Written out rather than left to OnlyKeys, which takes a single list: here the shared keys
    // and the caller's own are both allowed.
    for (auto it = cameras.begin(); it != cameras.end(); ++it) {
        bool known = false;
        for (const char* k : {"mount", "fpvFieldOfView", "chaseOffset", "chaseFieldOfView"})
            known = known || it.key() == k;
        for (const char* k : cameraKeys) known = known || it.key() == k;
        if (!known) r.Fail("cameras." + it.key(), "unknown key");
    }
    v.cameraMount = r.Vec(cameras, "mount", "cameras.");
    v.fpvFieldOfView = r.Number(cameras, "fpvFieldOfView", "cameras.", 10.0f, 170.0f);
    v.chaseOffset = r.Vec(cameras, "chaseOffset", "cameras.");
    v.chaseFieldOfView = r.Number(cameras, "chaseFieldOfView", "cameras.", 10.0f, 170.0f);
    return v;
}

}  // namespace

// Fills a local struct section by section and returns it only when each check has passed. The
// references taken on the way point into `root`, which lives until the return.
DroneTemplateValues ParseDroneTemplate(std::string_view text, const std::string& source) {
    const Reader r(source);
    DroneTemplateValues v;
    const Json root = ReadDroneFile(text, source, r, kStableModel, v.name);
    // Includes the keys that ReadIdentity has already read, or they would count as unknown. A key
    // of the other model, such as "mass", is refused.
    r.OnlyKeys(root,
               {"name", "choice", "model", "topSpeed", "motor", "drag", "tiltMovementSpeed", "body", "motors",
                "guardRadius", "cameras", "sound", "weapon"},
               "");
    r.Numbers(root, "motor", "",
              {{"kv", &v.kv, 0.0f, 100000.0f}, {"Vload", &v.Vload, 0.0f, 100.0f}, {"Pitch", &v.Pitch, 0.0f, 20.0f}});
    r.Numbers(root, "drag", "",
              {{"Cd", &v.Cd, 0.0f, 10.0f}, {"Afront", &v.Afront, 0.0f, 10.0f}, {"Atop", &v.Atop, 0.0f, 10.0f}});
    v.tiltMovementSpeed = r.Number(root, "tiltMovementSpeed", "", 0.001f, 10.0f);
    // No camera keys of its own, so an "uptilt" is an unknown key for this model.
    v.frame = ReadFrame(r, root, {});
    const Json& sound = r.Object(root, "sound", "");
    r.OnlyKeys(sound, {"clip"}, "sound.");
    v.soundClip = r.Text(sound, "clip", "sound.");
    // A reference into the result, so the numbers below land directly in `v.weapon`.
    DroneWeaponValues& w = v.weapon;
    // "mount" and "clip" are not numbers, so they are named as other keys and read from the
    // returned object.
    const Json& weapon = r.Numbers(root, "weapon", "",
                                   {{"firePeriod", &w.firePeriod, 0.01f, 10.0f},
                                    {"damage", &w.damage, 0.0f, 100.0f},
                                    {"accuracy", &w.accuracy, 0.0f, 45.0f},
                                    {"range", &w.range, 0.0f, 1000.0f},
                                    {"rotationFreedom", &w.rotationFreedom, 0.0f, 89.0f},
                                    {"displayMinSize", &w.displayMinSize, 0.01f, 100.0f},
                                    {"displayFocusDistance", &w.displayFocusDistance, 0.1f, 1000.0f}},
                                   {"mount", "clip"});
    w.mount = r.Vec(weapon, "mount", "weapon.");
    w.clip = r.Text(weapon, "clip", "weapon.");
    return v;
}

// Works as ParseDroneTemplate does, with the keys of the acro model. Sections that mix numbers
// with curves or clips are read in two steps: Numbers checks the keys and takes the numbers, then
// the returned object gives the rest.
AcroDroneValues ParseAcroDroneTemplate(std::string_view text, const std::string& source) {
    const Reader r(source);
    AcroDroneValues v;
    const Json root = ReadDroneFile(text, source, r, kAcroModel, v.name);
    r.OnlyKeys(root,
               {"name", "choice", "model", "topSpeed", "mass", "centerOfMass", "thrust", "rates", "angularDrag", "drag",
                "sounds", "axes", "body", "motors", "guardRadius", "cameras"},
               "");
    v.mass = r.Number(root, "mass", "", 0.01f, 100.0f);
    v.centerOfMass = r.Vec(root, "centerOfMass", "");
    // Never 0: the throttle curve is read at a value divided by it.
    const Json& thrust = r.Numbers(root, "thrust", "", {{"maxThrottleForce", &v.maxThrottleForce, 0.01f, 1000.0f}},
                                   {"inputThrottleCurve"});
    v.inputThrottleCurve = r.Keys(thrust, "inputThrottleCurve", "thrust.");
    r.Numbers(root, "rates", "",
              {{"maxRollForce", &v.maxRollForce, 0.0f, 100.0f},
               {"maxPitchForce", &v.maxPitchForce, 0.0f, 100.0f},
               {"maxRotateForce", &v.maxRotateForce, 0.0f, 100.0f}});
    r.Numbers(root, "angularDrag", "",
              {{"maxAngularDrag", &v.maxAngularDrag, 0.0f, 1000.0f},
               {"minAngularDrag", &v.minAngularDrag, 0.0f, 1000.0f},
               {"angularDragZeroingTime", &v.angularDragZeroingTime, 0.0f, 1000.0f}});
    const Json& drag = r.Numbers(root, "drag", "",
                                 {{"maxSpeed", &v.maxSpeed, 1.0f, 1000.0f},
                                  {"minDrag", &v.minDrag, 0.0f, 100.0f},
                                  {"maxDrag", &v.maxDrag, 0.0f, 100.0f}},
                                 {"dragValueCurve"});
    // Each value has passed its own range by now, but the pair must also fit: 2 and 2 pass, 3 and
    // 2 do not.
    if (v.minDrag > v.maxDrag) r.Fail("drag.minDrag", "expected no more than drag.maxDrag");
    v.dragValueCurve = r.Keys(drag, "dragValueCurve", "drag.");
    const Json& sounds = r.Object(root, "sounds", "");
    r.OnlyKeys(sounds, {"motor", "spin", "rate"}, "sounds.");
    // The parent is the nested object and the prefix its path, so faults read "sounds.motor.clip"
    // and not just "motor.clip".
    const Json& motor = r.Numbers(sounds, "motor", "sounds.",
                                  {{"dronePitchAmplifier", &v.dronePitchAmplifier, 0.0f, 10.0f},
                                   {"soundMultiplier", &v.soundMultiplier, 0.0f, 10.0f}},
                                  {"clip"});
    v.motorClip = r.Text(motor, "clip", "sounds.motor.");
    const Json& spin = r.Numbers(sounds, "spin", "sounds.",
                                 {{"staticSoundStartPos", &v.staticSoundStartPos, 0.0f, 10.0f},
                                  {"staticSoundMultiplier", &v.staticSoundMultiplier, 0.0f, 10.0f},
                                  {"volume", &v.spinVolume, 0.0f, 1.0f}},
                                 {"clip"});
    v.spinClip = r.Text(spin, "clip", "sounds.spin.");
    const Json& rate = r.Numbers(
        sounds, "rate", "sounds.",
        {{"angularSoundMultiplier", &v.angularSoundMultiplier, 0.0f, 10.0f}, {"pitch", &v.ratePitch, 0.0f, 10.0f}},
        {"clip"});
    v.rateClip = r.Text(rate, "clip", "sounds.rate.");
    const Json& axes = r.Object(root, "axes", "");
    r.OnlyKeys(axes, {"left_analog_x", "left_analog_y", "right_analog_x", "right_analog_y"}, "axes.");
    v.left_analog_x = r.Text(axes, "left_analog_x", "axes.");
    v.left_analog_y = r.Text(axes, "left_analog_y", "axes.");
    v.right_analog_x = r.Text(axes, "right_analog_x", "axes.");
    v.right_analog_y = r.Text(axes, "right_analog_y", "axes.");
    // Text accepts an empty name, so it is refused here; the message names the whole group, not
    // the one axis.
    for (const std::string* name : {&v.left_analog_x, &v.left_analog_y, &v.right_analog_x, &v.right_analog_y})
        if (name->empty()) r.Fail("axes", "expected four axis names");
    // Only permits "uptilt" among the camera keys; the value is read on the next line.
    v.frame = ReadFrame(r, root, {"uptilt"});
    v.cameraUptilt = r.Number(r.Object(root, "cameras", ""), "uptilt", "cameras.", -90.0f, 90.0f);
    return v;
}

// Reads just enough to list a drone and accepts both models. The other sections are not looked at,
// so a file that passes here can still be refused by the full parser.
DroneIdentity ParseDroneIdentity(std::string_view text, const std::string& source) {
    const Reader r(source);
    const Json root = ParseContentJson(text, source, kDroneLimits.maxDepth);
    if (!root.is_object()) r.Fail("top level", "expected an object");
    return ReadIdentity(root, r);
}

// The size limit, 1048576 bytes, is applied while reading and the depth limit while parsing. The
// path becomes the source name, so both kinds of fault name the file alike.
DroneIdentity LoadDroneIdentity(const std::filesystem::path& file) {
    return ParseDroneIdentity(ReadContentFile(file, kDroneLimits.maxBytes), file.string());
}

// Only for files of the stable model; ReadDroneFile refuses the other one.
DroneTemplateValues LoadDroneTemplate(const std::filesystem::path& file) {
    return ParseDroneTemplate(ReadContentFile(file, kDroneLimits.maxBytes), file.string());
}

// The counterpart for the acro model, under the same size and depth limits.
AcroDroneValues LoadAcroDroneTemplate(const std::filesystem::path& file) {
    return ParseAcroDroneTemplate(ReadContentFile(file, kDroneLimits.maxBytes), file.string());
}

}  // namespace qd
