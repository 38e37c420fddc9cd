// The data checker's driver: every file of the catalogue, read and checked by its format and
// by what a tour asks of it.
#include "check/data_check.h"

#include <filesystem>
#include <map>
#include <vector>

#include "catalogue/data_files.h"
#include "catalogue/folders.h"
#include "check/check_report.h"
#include "check/data_file.h"
#include "check/format_checks.h"
#include "check/index_checks.h"
#include "console/console.h"
#include "console/headless_backend.h"

namespace norvalix {
namespace {

using checking::DataFile;

void report_unopened(const FileFacts& spec, const DataFile& file, checking::Report& report) {
    report.problem(file.shown_path, 0,
                   "cannot be opened (error " + std::to_string(file.open_error) + ", " +
                       std::string(checking::error_name(file.open_error)) + "): it is opened by " +
                       std::string(spec.opened_by) +
                       ", and the program would ask for the proper disk at " +
                       std::string(spec.screen));
}

}  // namespace

int check_data_tree(const std::string& dir, std::ostream& out) {
    static HeadlessBackend backend;  // file reading runs the break check, which needs one
    attach_backend(backend);
    checking::Report report;

    // The overload with an error code makes an unreadable path count as no directory instead of
    // throwing.
    std::error_code ignored;
    if (!std::filesystem::is_directory(std::filesystem::path(dir) / folder::tree, ignored)) {
        report.problem(folder::tree, 0, "no data tree in '" + dir + "'");
        report.print(out);
        return exit_status::failed;
    }

    // Every file is read before the first is checked, because a commercial entry file is checked
    // against its reference list wherever that stands in the catalogue. The map's nodes do not
    // move, so the pointers taken below stay valid.
    std::map<std::string_view, DataFile> files;
    for (const FileFacts& spec : data_files()) {
        files.emplace(spec.data_path, checking::read_data_file(dir, spec.data_path));
    }
    for (const FileFacts& spec : data_files()) {
        const DataFile& file = files.at(spec.data_path);
        if (file.open_error != 0) {
            report_unopened(spec, file, report);
            continue;
        }
        report.count_file();
        if (file.read_error != 0) {
            report.problem(file.shown_path, static_cast<int>(file.lines.size() + 1),
                           "cannot be read (error " + std::to_string(file.read_error) + ", " +
                               std::string(checking::error_name(file.read_error)) + ")");
        }
        const std::string bytes = checking::file_bytes(dir + "/" + file.shown_path);
        // One cause that spoils the whole file is reported once, and the line and format checks
        // are skipped.
        if (checking::check_whole_file(file, bytes, report)) continue;
        checking::check_line_bytes(file, checking::scan_bytes(bytes), report);
        // Stays null when the file names no list or the list did not open; the missing list gets
        // its own problem on its own turn in this loop.
        const DataFile* references = nullptr;
        if (spec.references != DataFileId::count_) {
            const DataFile& list = files.at(data_path(spec.references));
            if (list.open_error == 0) references = &list;
        }
        checking::check_format(spec, file, references, report);
        checking::check_tour_wants(spec, file, report);
    }
    // Entry files that did not open are passed on as well, with no lines in them.
    std::vector<const DataFile*> entry_files;
    for (const FileFacts& spec : data_files()) {
        if (spec.format == Format::id_entries) entry_files.push_back(&files.at(spec.data_path));
    }
    const checking::NameIndex indexes[] = {
        {&files.at(data_path(DataFileId::scientific_names_index)), checking::NameKind::scientific},
        {&files.at(data_path(DataFileId::common_names_index)), checking::NameKind::common},
    };
    checking::check_name_indexes(entry_files, indexes, report);
    report.print(out);
    return report.problems() == 0 ? exit_status::normal : exit_status::failed;
}

}  // namespace norvalix
