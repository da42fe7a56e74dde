#pragma once

namespace qd {

// The languages the device can report that the game tells apart; everything else is Other.
enum class SystemLanguage { English, Indonesian, Portuguese, Russian, French, German, Spanish, Other };

}  // namespace qd
