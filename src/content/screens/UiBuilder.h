#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/StringTables.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Text.h"

namespace qd {

class Button;
class GameObject;
class Image;
class Scene;
struct Sprite;
class Texture;

// The dark cards the screens sit on, and the colour of what warns the pilot.
inline constexpr Color kPanel{0.05f, 0.07f, 0.1f, 0.85f};
inline constexpr Color kWarning{1.0f, 0.35f, 0.2f, 1.0f};

// Builds the user interface in canvas units (a 1280 x 720 reference screen).
class UiBuilder {
public:
    UiBuilder(Scene& scene, const StringTables& strings) : scene_(scene), strings_(strings) {}

    const StringTables& Strings() const { return strings_; }

    GameObject& Element(const std::string& name, GameObject& parent, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
    GameObject& Anchored(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 position, Vector2 size);
    // Fills its parent; `shown` says whether it starts active.
    GameObject& Screen(const std::string& name, GameObject& parent, bool shown);
    Image& Panel(GameObject& o, Color colour);
    Text& Label(GameObject& o, std::string text, int size, TextAnchor alignment = TextAnchor::MiddleCenter);
    // A label that translates itself from the string table.
    Text& Translated(GameObject& o, Str entry, int size, TextAnchor alignment = TextAnchor::MiddleCenter);
    Button& ButtonWith(GameObject& o, std::function<void()> onClick);
    Text& Caption(GameObject& button, Str entry, int size = 22);
    // The "X" in the top right corner of a card.
    GameObject& CloseButton(const std::string& name, GameObject& card, std::function<void()> onClick);

private:
    Scene& scene_;
    const StringTables& strings_;
};

// A sprite showing the whole of `texture`.
std::shared_ptr<const Sprite> WholePicture(const char* name, std::shared_ptr<Texture> texture);

}  // namespace qd
