#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Text;

// A fixed label that translates itself once, before its first frame, from its four texts.
class Translator : public Component {
public:
    std::string English, Indonesian, Portuguese, Russian;  // "<br>" marks a line break

    void Start() override;

private:
    Ref<Text> Output;
};

}  // namespace qd
