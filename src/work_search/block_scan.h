// One pass over a block of plain text: whether its lines are plain (no line feed of their own,
// no NUL, no Ctrl-Z) and where the key word may stand, whatever the case of its letters.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace norvalix::work_search {

struct BlockScan {
    bool plain = true;                ///< every line feed follows a carriage return; no NUL, no Ctrl-Z
    std::vector<std::size_t> starts;  ///< where the key stands, folded, in order
    std::size_t carriage_returns = 0;
};

/// How many carriage returns `bytes` holds.
std::size_t count_carriage_returns(std::string_view bytes);

/// Scans `bytes` for `key` (folded, A to Z only: see `Words::ascii_only`). The block must not
/// begin with the line feed of a carriage return before it.
void scan_block(std::string_view bytes, std::string_view key, BlockScan& scan);

}  // namespace norvalix::work_search
