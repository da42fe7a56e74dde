#pragma once

#include <string>

namespace qd::DecimalText {

// A number with a fixed count of decimals, exactly as printf's "%.Nf" writes it in the C locale
// (the same rounding, "-0.00" for a small negative, "nan" and "inf"), without the cost of going
// through printf: labels and telemetry rows are written every frame. Decimals are taken from 0
// to 40.
std::string Format(double value, int decimals);
void Append(std::string& out, double value, int decimals);

}  // namespace qd::DecimalText
