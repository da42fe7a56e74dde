/*
 * Joins and leaves the scene's render list; after a disable, the Remove on destruction does
 * nothing.
 */
#include "platform/render/RenderComponent.h"

namespace qd {

void RenderComponent::OnEnable() { RenderList::Of(*this).Add(*this); }
void RenderComponent::OnDisable() { RenderList::Of(*this).Remove(*this); }
void RenderComponent::OnDestroy() { RenderList::Of(*this).Remove(*this); }

}  // namespace qd
