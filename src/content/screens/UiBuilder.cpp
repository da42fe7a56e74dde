/*
 * Supplies the building blocks the screens are made from. Element creates a child object with a
 * RectTransform, and the other layout helpers go through it; Panel, Label, Translated and
 * ButtonWith then add components to an object that already exists. They return references so that
 * callers can adjust colour, style or touch handling afterwards.
 */
#include "content/screens/UiBuilder.h"

#include <utility>

#include "i18n/Translator.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

namespace qd {

GameObject& UiBuilder::Element(const std::string& name, GameObject& parent, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 position, Vector2 size, Vector2 pivot) {
    GameObject& o = scene_.CreateObject(name, &parent.GetTransform());
    o.AddComponent<RectTransform>().SetLayout(anchorMin, anchorMax, position, size, pivot);
    return o;
}

// The anchor doubles as the pivot, so the position is the distance between matching points: anchor
// {0.5, 1} with position {0, -20} puts the top edge 20 below the parent's top.
GameObject& UiBuilder::Anchored(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 position,
                                Vector2 size) {
    return Element(name, parent, anchor, anchor, position, size, anchor);
}

GameObject& UiBuilder::Screen(const std::string& name, GameObject& parent, bool shown) {
    GameObject& o = Element(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    o.SetActive(shown);
    return o;
}

Image& UiBuilder::Panel(GameObject& o, Color colour) {
    auto& image = o.AddComponent<Image>();
    image.color = colour;
    return image;
}

Text& UiBuilder::Label(GameObject& o, std::string text, int size, TextAnchor alignment) {
    auto& label = o.AddComponent<Text>();
    label.SetText(std::move(text));
    label.fontSize = size;
    label.alignment = alignment;
    // Text lets touches through, so a caption that covers its whole button does not block the
    // press.
    label.raycastTarget = false;
    return label;
}

Text& UiBuilder::Translated(GameObject& o, Str entry, int size, TextAnchor alignment) {
    // The entry's number indexes all four language tables, so they must list their texts in the
    // same order and be equally complete; the index is not checked.
    const auto i = static_cast<std::size_t>(entry);
    Text& label = Label(o, strings_.English[i], size, alignment);
    auto& t = o.AddComponent<Translator>();
    t.English = strings_.English[i];
    t.Indonesian = strings_.Indonesian[i];
    t.Portuguese = strings_.Portuguese[i];
    t.Russian = strings_.Russian[i];
    return label;
}

Button& UiBuilder::ButtonWith(GameObject& o, std::function<void()> onClick) {
    // The background Image is added here, so callers need no Panel of their own on the same
    // object.
    Panel(o, {0.1f, 0.12f, 0.16f, 0.75f});
    auto& button = o.AddComponent<Button>();
    button.onClick = std::move(onClick);
    return button;
}

Text& UiBuilder::Caption(GameObject& button, Str entry, int size) {
    GameObject& caption = Element(button.GetName() + " Caption", button, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return Translated(caption, entry, size);
}

GameObject& UiBuilder::CloseButton(const std::string& name, GameObject& card, std::function<void()> onClick) {
    GameObject& close = Element(name, card, {1, 1}, {1, 1}, {-10, -10}, {40, 40}, {1, 1});
    ButtonWith(close, std::move(onClick));
    Label(Element("Close Caption", close, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "X", 22);
    return close;
}

std::shared_ptr<const Sprite> WholePicture(const char* name, std::shared_ptr<Texture> texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    // The size is read before the texture is moved into the sprite, because the pointer is empty
    // afterwards. The texture must not be null.
    sprite->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace qd
