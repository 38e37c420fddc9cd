// What the data checker found: problems (the tree is not sound) and warnings (likely
// mistakes that the program would still show), each at a file and a line of it.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace norvalix::checking {

enum class Severity { problem, warning };

struct Finding {
    std::string file;  ///< the data path with slashes, as "qavlin/eipl/eipl9"
    int line;          ///< 1 on; 0 for what concerns the file as a whole
    Severity severity;
    std::string message;
};

/// Of one file the report keeps this many findings; the rest are counted, so that a file of
/// any size with a fault on every line leaves the memory used flat.
inline constexpr std::size_t kept_findings_per_file = 500;

class Report {
public:
    void problem(std::string_view file, int line, std::string message);
    void warning(std::string_view file, int line, std::string message);
    void count_file() { ++files_; }

    int files() const { return files_; }
    long problems() const { return problems_; }
    long warnings() const { return warnings_; }
    const std::vector<Finding>& findings() const { return findings_; }

    /// Every finding as "file:line: message" (file-wide ones as "file: message"), grouped by
    /// file in the order the files were first reported on and by line within a file, with a
    /// line for the findings of a file past those kept; then the summary line. The bytes of
    /// the data go out as the screens show them: glyphs in UTF-8 when `utf8`, else ASCII with
    /// "?", never as control characters.
    void print(std::ostream& out, bool utf8 = false) const;

private:
    struct Left {
        long problems = 0;
        long warnings = 0;
    };
    void add(std::string_view file, int line, Severity severity, std::string message);

    std::vector<Finding> findings_;
    std::map<std::string, std::size_t, std::less<>> kept_;  // findings kept, by file
    std::map<std::string, Left, std::less<>> left_;          // and those left out
    long problems_ = 0;
    long warnings_ = 0;
    int files_ = 0;
};

}  // namespace norvalix::checking
