/*
 * Passes an image's size through to the RectTransform on its object, falling back on its own copy
 * when there is none.
 */
#include "platform/ui/Image.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace qd {

void Image::SetSize(Vector2 size) {
    size_ = size;
    if (RectTransform* rt = GetGameObject().GetComponent<RectTransform>()) rt->SetSize(size);
}

Vector2 Image::GetSize() const {
    if (const RectTransform* rt = GetGameObject().GetComponent<RectTransform>()) return rt->GetSize();
    return size_;
}

}  // namespace qd
