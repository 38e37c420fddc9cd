// The numeric value of a text as console.h gives it, and the same value read the long way, so
// that tests can hold the quick reading of plain decimal numbers against the full one.
#pragma once

#include <string_view>

namespace norvalix::detail {

/// `numeric_value(text)` without the quick reading of plain decimal numbers: every number
/// gathered and handed to strtod.
double numeric_value_read_in_full(std::string_view text);

}  // namespace norvalix::detail
