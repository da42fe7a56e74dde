/*
 * Switches on the guide page at a given index and ignores an index outside the list.
 */
#include "settings/GuidePages.h"

#include "platform/core/GameObject.h"

namespace qd {

void GuidePages::EnableGuide(int index) {
    if (index >= 0 && index < static_cast<int>(Guides.size()))
        if (GameObject* guide = Guides[static_cast<std::size_t>(index)].Get()) guide->SetActive(true);
}

}  // namespace qd
