#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

class App;

// The keys a script holds, pressed and let go on whatever input takes them: the headless
// input device, or a window's event queue as the window system would fill it.
class ScriptedKeys {
public:
    using Press = std::function<void(std::string_view key, bool down)>;

    explicit ScriptedKeys(Press press) : press_(std::move(press)) {}
    // Straight into the app's headless input device; nothing for another device.
    static Press HeadlessPress(App& app);

    // Called between frames: presses the keys newly held, lets go of the others.
    void Hold(const std::vector<std::string>& keys);

private:
    Press press_;
    std::vector<std::string> held_;
};

}  // namespace qd
