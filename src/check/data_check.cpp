// The data checker's driver: every file of the catalogue, read and checked by its format and
// by what a tour asks of it, a line at a time; the names of the entries and the indexes are
// compared when every file is read.
#include "check/data_check.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "catalogue/data_files.h"
#include "catalogue/folders.h"
#include "check/check_report.h"
#include "check/data_file.h"
#include "check/format_checks.h"
#include "check/index_checks.h"
#include "check/line_stream.h"
#include "console/console.h"

namespace norvalix {
namespace {

using checking::DataFile;

void report_unopened(const FileFacts& spec, const DataFile& file, checking::Report& report) {
    report.problem(file.shown_path, 0,
                   "cannot be opened (" + checking::open_failure_text(file.open_failure) +
                       "): it is opened by " + std::string(spec.opened_by) +
                       ", and the program would ask for the proper disk at " +
                       std::string(spec.screen));
}

// Whether the names of the file are compared with the indexes, and as what.
void begin_names(const FileFacts& spec, const DataFile& file, checking::NameIndexCheck& names) {
    if (spec.id == DataFileId::scientific_names_index) {
        names.begin_index(file.shown_path, file.data_path, checking::NameKind::scientific);
    } else if (spec.id == DataFileId::common_names_index) {
        names.begin_index(file.shown_path, file.data_path, checking::NameKind::common);
    } else if (spec.format == Format::id_entries) {
        names.begin_entries(file.shown_path, spec.id_prefix);
    }
}

// Every line of the file, through its checks; the file as a whole first, from its bytes.
void check_file(const FileFacts& spec, DataFile& file, const checking::ReferenceList* references,
                checking::NameIndexCheck& names, checking::Report& report) {
    const checking::FileEncoding encoding = checking::file_encoding(file.path);
    if (checking::check_whole_file(file, encoding, report)) return;
    checking::LineStream stream(file.path);
    std::vector<std::unique_ptr<checking::LineCheck>> checks;
    checks.push_back(checking::format_check(spec, file, references, report));
    checks.push_back(checking::tour_check(spec, file, report));
    std::erase(checks, nullptr);
    begin_names(spec, file, names);
    checking::LineEnd last_end = checking::LineEnd::cr_lf;
    while (const checking::StreamLine* line = stream.next()) {
        const int number = stream.line_number();
        checking::check_line_bytes(file, number, *line, report);
        for (const auto& check : checks) check->line(number, *line);
        names.line(number, line->text);
        last_end = line->end;
    }
    names.end_file();
    file.line_count = stream.line_number();
    file.read_errno = stream.read_errno();
    if (file.read_errno != 0) {
        report.problem(file.shown_path, file.line_count + 1,
                       "cannot be read (error " + std::to_string(error::device_io_error) + ", " +
                           std::string(checking::error_name(error::device_io_error)) + ": " +
                           std::strerror(file.read_errno) + ")");
    }
    if (stream.ended_by_ctrl_z()) {
        const bool ends_a_line = file.line_count > 0 && last_end == checking::LineEnd::ctrl_z;
        checking::check_ctrl_z(file, ends_a_line ? file.line_count : file.line_count + 1,
                               stream.bytes_after_ctrl_z(), report);
    }
    for (const auto& check : checks) check->end(file.line_count);
}

// The file as it opens: whether it does, and why not.
checking::OpenFailure try_open(const DataFile& file) {
    return checking::ByteSource(file.path).open_failure();
}

}  // namespace

int check_data_tree(const std::string& dir, std::ostream& out, bool utf8) {
    checking::Report report;

    std::error_code ignored;
    if (!checking::reading_from_memory() &&
        !std::filesystem::is_directory(std::filesystem::path(dir) / folder::tree, ignored)) {
        report.problem(folder::tree, 0, "no data tree in '" + dir + "'");
        report.print(out, utf8);
        return exit_status::failed;
    }

    checking::NameIndexCheck names;
    for (const FileFacts& spec : data_files()) {
        DataFile file = checking::data_file(dir, spec.data_path);
        file.open_failure = try_open(file);
        if (file.open_failure.error_number != 0) {
            report_unopened(spec, file, report);
            continue;
        }
        report.count_file();
        std::optional<checking::ReferenceList> references;
        if (spec.references != DataFileId::count_) {
            const DataFile list = checking::data_file(dir, data_path(spec.references));
            if (try_open(list).error_number == 0) references = checking::read_reference_list(list);
        }
        check_file(spec, file, references ? &*references : nullptr, names, report);
    }
    names.report(report);
    report.print(out, utf8);
    return report.problems() == 0 ? exit_status::normal : exit_status::failed;
}

}  // namespace norvalix
