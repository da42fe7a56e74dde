#pragma once

namespace qd {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

}  // namespace qd
