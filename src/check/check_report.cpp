#include "check/check_report.h"

#include <algorithm>

#include "work_search/words.h"

namespace norvalix::checking {
namespace {

std::string counted(long count, std::string_view one, std::string_view more) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

}  // namespace

void Report::add(std::string_view file, int line, Severity severity, std::string message) {
    (severity == Severity::problem ? problems_ : warnings_) += 1;
    auto kept = kept_.find(file);
    if (kept == kept_.end()) kept = kept_.emplace(std::string(file), 0).first;
    if (kept->second < kept_findings_per_file) {
        ++kept->second;
        findings_.push_back({std::string(file), line, severity, std::move(message)});
        return;
    }
    auto left = left_.find(file);
    if (left == left_.end()) left = left_.emplace(std::string(file), Left{}).first;
    (severity == Severity::problem ? left->second.problems : left->second.warnings) += 1;
}

void Report::problem(std::string_view file, int line, std::string message) {
    add(file, line, Severity::problem, std::move(message));
}

void Report::warning(std::string_view file, int line, std::string message) {
    add(file, line, Severity::warning, std::move(message));
}

void Report::print(std::ostream& out, bool utf8) const {
    // Each finding with the place of its file among the files first reported on, so that
    // the sort compares numbers.
    struct Placed {
        std::size_t file;
        int line;
        const Finding* finding;
    };
    std::map<std::string_view, std::size_t> file_order;
    std::vector<Placed> placed;
    placed.reserve(findings_.size());
    for (const Finding& finding : findings_) {
        const std::size_t order = file_order.emplace(finding.file, file_order.size()).first->second;
        placed.push_back({order, finding.line, &finding});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    std::vector<const Finding*> sorted;
    sorted.reserve(placed.size());
    for (const Placed& p : placed) sorted.push_back(p.finding);
    std::string text;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const Finding& finding = *sorted[i];
        text = finding.file;
        if (finding.line > 0) text += ':' + std::to_string(finding.line);
        text += ": ";
        if (finding.severity == Severity::warning) text += "warning: ";
        text += finding.message;
        out << work_search::shown_text(text, utf8) << '\n';
        const bool last_of_file = i + 1 == sorted.size() || sorted[i + 1]->file != finding.file;
        if (!last_of_file) continue;
        if (const auto left = left_.find(finding.file); left != left_.end()) {
            out << work_search::shown_text(finding.file, utf8) << ": and "
                << counted(left->second.problems, "problem", "problems") << " and "
                << counted(left->second.warnings, "warning", "warnings")
                << " more, not listed\n";
        }
    }
    out << "checked " << files_ << (files_ == 1 ? " file: " : " files: ")
        << counted(problems_, "problem, ", "problems, ")
        << counted(warnings_, "warning\n", "warnings\n");
}

}  // namespace norvalix::checking
