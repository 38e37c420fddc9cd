// A data file as the screens show it, told as blocks: each block is what one display shows of
// the file (a whole entry file, one ID-number entry, one numbered section, one commercial
// entry, or the list of a file's sections) with its title row and its lines, codes expanded,
// references resolved, and the lines that the viewers pass over left out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/data_files.h"

namespace norvalix::web {

/// What a block or a link stands for in its file: an ID-number entry, a numbered section, a
/// commercial entry.
enum class AnchorKind : std::uint8_t { none, id, section, supplier, organism };

struct Anchor {
    AnchorKind kind = AnchorKind::none;
    std::int64_t key = 0;  ///< an ID number's nine characters as digits, or the number
};

/// The anchor's name in a page: "57.41.008", "section-12", "supplier-3", "organism-27".
std::string anchor_name(const Anchor& anchor);
/// The anchor named so; none for a name of no anchor.
Anchor anchor_named(std::string_view name);
/// The key of an ID number ("57.41.008"), or nothing when the text is none.
std::optional<std::int64_t> id_key(std::string_view text);

/// A whole line as a link: to an anchor of a file.
struct LineTarget {
    DataFileId file = DataFileId::count_;
    Anchor anchor;
    bool any() const { return file != DataFileId::count_; }
};

class BlockSink {
public:
    virtual ~BlockSink() = default;
    /// A block begins: its anchor, and its title row (line 0 when the title is no file line;
    /// an empty title for none). A heading title names an entry among many.
    virtual void begin(const Anchor& anchor, std::uint64_t title_line, std::string_view title,
                       bool heading) = 0;
    /// A line of the block's body (code page 437), with its line number in the file (0: none).
    virtual void line(std::uint64_t number, std::string_view text, const LineTarget& target) = 0;
    virtual void end() = 0;
};

/// The anchors a file's blocks have.
AnchorKind anchors_of(const FileFacts& file);

/// Tells the blocks of `file` under `data_dir` to `sink`. `shown_title` is the title row a
/// screen printed over a file without a title line of its own. Returns why the file could
/// not be read, if so.
std::optional<std::string> tell_blocks(const std::filesystem::path& data_dir,
                                       const FileFacts& file, std::string_view shown_title,
                                       BlockSink& sink);

/// The data path with "/" ("qavlin/ord57/5741").
std::string slashed(std::string_view data_path);

}  // namespace norvalix::web
