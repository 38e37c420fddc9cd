// Sessions recorded for replay: every write to the terminal, as it happens, in an asciicast
// version 2 file (one JSON value a line: the header, then one output event per write).
//
// Each event is written to the file at once, whole, so the file can be replayed up to the
// last write whatever ends the run, a crash included. A line that cannot be written whole
// (a disk that fills) is taken back, and the recording stops there: every line on file is a
// whole JSON value. A recording holds nothing of the
// environment beyond TERM and SHELL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvalix {

/// What the first line of a recording says about it.
struct RecordingHeader {
    std::int64_t timestamp = 0;        ///< when it began, in seconds since the Unix epoch
    std::optional<std::string> term;   ///< TERM, when set
    std::optional<std::string> shell;  ///< SHELL, when set
};

/// `bytes` as a JSON string, quotes included. The bytes are read as UTF-8: control characters,
/// quotation marks and backslashes are escaped, and a byte that is not part of a well-formed
/// sequence becomes U+FFFD.
std::string json_string(std::string_view bytes);

/// The header line of a recording of the 80 by 25 screen, line feed included.
std::string recording_header_line(const RecordingHeader& header);

/// An output event line, line feed included: `seconds` since the start and the bytes written.
std::string recording_event_line(double seconds, std::string_view bytes);

/// How many leading bytes of `bytes` do not end in the first part of a UTF-8 sequence that
/// the next write may complete.
std::size_t complete_utf8_length(std::string_view bytes);

/// What a recording may write over.
struct RecordingRules {
    bool overwrite = false;  ///< an existing plain file may be emptied and written over
    std::string data_tree;   ///< the data tree (its qavlin/ directory): no file inside it,
                             ///< nor any of its files linked elsewhere, is written
};

/// Starts recording into `path` and writes the header taken from the environment and the
/// clock. A new file is created; a FIFO or a device (a pipe's /dev/fd/N too) is written to
/// when someone reads it; an existing file only with `rules.overwrite`, and never a symbolic
/// link to one nor a file of the data tree. Returns the reason when it refuses or the file
/// cannot be written; nothing is touched then.
std::optional<std::string> start_recording(const std::string& path,
                                           const RecordingRules& rules = {});

/// Records a write to the terminal, timed now. Does nothing when no recording runs.
void record_output(std::string_view bytes);

/// Ends the recording and closes the file. Returns the reason when writing to it failed
/// during the run (the recording stopped there, after its last whole line).
std::optional<std::string> stop_recording();

}  // namespace norvalix
