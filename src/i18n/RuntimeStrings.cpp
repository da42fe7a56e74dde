#include "i18n/RuntimeStrings.h"

#include "platform/core/App.h"

namespace qd {

std::string RuntimeStrings::RequestTranslation(int index) const {
    const auto& table = PickLanguage(GetApp().GetDevice().Language(), English, Indonesian, Portuguese, Russian);
    // Every requested entry is authored in all four tables; a missing one reads empty rather
    // than reading past the end.
    if (index < 0 || index >= static_cast<int>(table.size())) return {};
    return table[static_cast<std::size_t>(index)];
}

}  // namespace qd
