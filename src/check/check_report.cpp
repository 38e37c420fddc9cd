/*
 * Collects the findings of a check run in the order they are made and prints them sorted, followed
 * by a summary line. Problems and warnings share one list and differ in their severity, so the
 * counts are worked out from the list on request, the warnings as what the problems leave over.
 * Printing sorts pointers and leaves the list as it was.
 */
#include "check/check_report.h"

#include <algorithm>
#include <map>

namespace norvalix::checking {

void Report::problem(std::string_view file, int line, std::string message) {
    findings_.push_back({std::string(file), line, Severity::problem, std::move(message)});
}

void Report::warning(std::string_view file, int line, std::string message) {
    findings_.push_back({std::string(file), line, Severity::warning, std::move(message)});
}

int Report::problems() const {
    return static_cast<int>(std::count_if(findings_.begin(), findings_.end(), [](const Finding& f) {
        return f.severity == Severity::problem;
    }));
}

int Report::warnings() const { return static_cast<int>(findings_.size()) - problems(); }

void Report::print(std::ostream& out) const {
    std::map<std::string_view, std::size_t> file_order;
    // A file keeps the number of its first finding, because emplace does nothing for a key already
    // present.
    for (const Finding& finding : findings_) file_order.emplace(finding.file, file_order.size());
    std::vector<const Finding*> sorted;
    for (const Finding& finding : findings_) sorted.push_back(&finding);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Finding* a, const Finding* b) {
        const std::size_t fa = file_order.at(a->file);
        const std::size_t fb = file_order.at(b->file);
        return fa != fb ? fa < fb : a->line < b->line;
    });
    for (const Finding* finding : sorted) {
        out << finding->file;
        if (finding->line > 0) out << ':' << finding->line;
        out << ": " << (finding->severity == Severity::warning ? "warning: " : "")
            << finding->message << '\n';
    }
    const int problem_count = problems();
    const int warning_count = warnings();
    out << "checked " << files_ << (files_ == 1 ? " file: " : " files: ") << problem_count
        << (problem_count == 1 ? " problem, " : " problems, ") << warning_count
        << (warning_count == 1 ? " warning\n" : " warnings\n");
}

}  // namespace norvalix::checking
