// A data file read as the checker needs it: block by block, each line split by the reader's
// own line rule, and of each line only its first bytes kept. The memory used is one block and
// one kept piece of a line, whatever the size of the file or the length of its lines.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/text_file.h"

namespace norvalix::checking {

/// Of a longer line the checker keeps this many bytes: every rule of a shown line is decided
/// well within them, and a line past them is over-long whatever it holds.
inline constexpr std::size_t kept_line_bytes = 64 * 1024;

/// How the bytes of one line end.
enum class LineEnd {
    cr_lf,        ///< a carriage return and a line feed, as every line should
    bare_cr,      ///< a carriage return that no line feed follows
    end_of_file,  ///< the file ends without a carriage return
    ctrl_z,       ///< a Ctrl-Z ends the line and the readable part of the file
};

/// One line as the reader returns it, and what its bytes hold besides its text.
struct StreamLine {
    std::string_view text;        ///< its first kept_line_bytes, NULs dropped
    std::size_t length = 0;       ///< the length of the whole line, NULs dropped
    LineEnd end = LineEnd::cr_lf;
    std::size_t bare_line_feed = 0;  ///< column (1 on) of the first line feed in the line, or 0
    std::size_t tab = 0;             ///< column of the first tab, or 0
    bool nul = false;                ///< NULs were dropped from the line

    bool cut() const { return length > text.size(); }
};

/// What failed when a file was opened: the error number the screens would meet and the
/// system's own reason, or 0 for both.
struct OpenFailure {
    int error_number = 0;
    int errno_value = 0;
};

/// While `tree` is set, the checker reads its files from it in place of the file system (a
/// path not in it is a missing file), in blocks of `block_bytes`, so that short contents meet
/// the edges of blocks too. The tree must outlive its use; nullptr goes back to the files.
void check_from_memory(const MemoryTree* tree, std::size_t block_bytes = reader_block_size);
/// Whether a tree in memory is read.
bool reading_from_memory();

/// The bytes of one file, a block at a time. Only a regular file is read (a FIFO is not
/// waited on); a failing read ends the bytes and is kept.
class ByteSource {
public:
    /// Opens the file `path` (with slashes, the directory in front).
    explicit ByteSource(const std::string& path);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    const OpenFailure& open_failure() const { return open_failure_; }
    /// The next block of bytes; empty at the end of the file or after a failed read.
    std::string_view next_block();
    /// The errno of a failed read, or 0.
    int read_errno() const { return read_errno_; }

private:
    int fd_ = -1;
    const std::string* memory_ = nullptr;
    std::size_t memory_taken_ = 0;
    std::unique_ptr<char[]> block_;
    OpenFailure open_failure_;
    int read_errno_ = 0;
};

/// The lines of one file, in order, by the reader's line rule.
class LineStream {
public:
    explicit LineStream(const std::string& path) : bytes_(path) {}

    const OpenFailure& open_failure() const { return bytes_.open_failure(); }
    /// The next line, valid until the next call; nullptr when the readable part has ended.
    const StreamLine* next();
    /// The number (1 on) of the last line given.
    int line_number() const { return line_number_; }
    int read_errno() const { return bytes_.read_errno(); }
    /// Whether a Ctrl-Z ended the readable part, and how many bytes stand after it.
    bool ended_by_ctrl_z() const { return ctrl_z_; }
    std::size_t bytes_after_ctrl_z();

private:
    bool fill();
    void keep(std::string_view bytes);

    ByteSource bytes_;
    std::string_view block_;
    std::size_t at_ = 0;
    bool ended_ = false;
    bool ctrl_z_ = false;
    std::string kept_;
    bool ends_in_line_feed_ = false;
    StreamLine line_;
    int line_number_ = 0;
};

/// What the bytes of a whole file show of its encoding and its line ends.
struct FileEncoding {
    bool line_feed = false;  ///< a line feed stands somewhere
    bool cr_lf = false;      ///< a carriage return and a line feed stand together somewhere
    bool byte_order_mark = false;     ///< the file begins with the UTF-8 byte order mark
    bool code_page_byte = false;      ///< a byte of 0x80 or more that UTF-8 cannot hold there
    int first_utf8_line = 0;          ///< the line (1 on) of the first UTF-8 sequence, or 0
};

/// Reads the file at `path` through, a block at a time, for what its bytes show.
FileEncoding file_encoding(const std::string& path);

}  // namespace norvalix::checking
