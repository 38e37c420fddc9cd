// What the data checker found: problems (the tree is not sound) and warnings (likely
// mistakes that the program would still show), each at a file and a line of it.
#pragma once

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

class Report {
public:
    void problem(std::string_view file, int line, std::string message);
    void warning(std::string_view file, int line, std::string message);
    void count_file() { ++files_; }

    int files() const { return files_; }
    int problems() const;
    int warnings() const;
    const std::vector<Finding>& findings() const { return findings_; }

    /// Every finding as "file:line: message" (file-wide ones as "file: message"), grouped by
    /// file in the order the files were first reported on and by line within a file; then the
    /// summary line.
    void print(std::ostream& out) const;

private:
    std::vector<Finding> findings_;
    int files_ = 0;
};

}  // namespace norvalix::checking
