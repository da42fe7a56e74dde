#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SystemLanguage.h"

namespace qd {

// The string table of the texts the code puts together at run time, one array per language.
class RuntimeStrings : public Component {
public:
    std::vector<std::string> English, Indonesian, Portuguese, Russian;

    // Entry `index` of the device language's array, as it is.
    std::string RequestTranslation(int index) const;
};

// Indonesian, Portuguese and Russian have their own texts; every other language reads English.
template <class T>
const T& PickLanguage(SystemLanguage language, const T& english, const T& indonesian, const T& portuguese,
                      const T& russian) {
    switch (language) {
        case SystemLanguage::Indonesian:
            return indonesian;
        case SystemLanguage::Portuguese:
            return portuguese;
        case SystemLanguage::Russian:
            return russian;
        default:
            return english;
    }
}

}  // namespace qd
