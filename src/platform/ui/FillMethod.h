#pragma once

namespace qd {

enum class FillMethod { Horizontal, Vertical, Radial360 };

}  // namespace qd
