// The data checker's driver and its table of the files that the screens open: which menu
// choice or tour opens each, the screen that reads it, its format and what a tour asks of
// it. The table follows the menus and tours of the sections; a file a screen begins to open
// belongs in it too.
#include "check/data_check.h"

#include <filesystem>
#include <map>
#include <vector>

#include "check/check_report.h"
#include "check/data_file.h"
#include "check/format_checks.h"
#include "check/index_checks.h"
#include "console/console.h"
#include "console/headless_backend.h"

namespace norvalix {
namespace {

using checking::DataFile;
using checking::FileSpec;
using checking::Format;

constexpr std::string_view interactive_viewer = "the interactive viewer";
constexpr std::string_view automated_viewer = "the automated viewer";
constexpr std::string_view section_viewer = "the numbered-section viewer";
constexpr std::string_view list_display = "the commercial list display";
constexpr std::string_view entry_display = "the commercial entry display";
constexpr std::string_view taxonomic_tour = "the taxonomic index tour";
constexpr std::string_view pathogens_menu = "the pathogens/commensals and parasitic worms menu";
constexpr std::string_view commercial_tours = "the suppliers and organisms tours";

constexpr FileSpec tree[] = {
    // The Notes and Expanding menus.
    {"qavlin\\notes\\disclaim", Format::entry_file, "the Notes menu, choice 1", interactive_viewer},
    {"qavlin\\notes\\intro", Format::entry_file, "the Notes menu, choice 2", interactive_viewer},
    {"qavlin\\notes\\convens", Format::entry_file, "the Notes menu, choice 3", interactive_viewer},
    {"qavlin\\notes\\majrefs", Format::entry_file, "the Notes menu, choice 5", interactive_viewer},
    {"qavlin\\expand\\genadv", Format::entry_file, "the Expanding menu, choice 1",
     interactive_viewer},
    {"qavlin\\expand\\newtext", Format::entry_file, "the Expanding menu, choice 2",
     interactive_viewer},
    {"qavlin\\expand\\newdata", Format::entry_file, "the Expanding menu, choice 3",
     interactive_viewer},
    {"qavlin\\expand\\crossref", Format::entry_file, "the Expanding menu, choice 4",
     interactive_viewer},
    {"qavlin\\expand\\formindx", Format::entry_file, "the Expanding menu, choice 5",
     interactive_viewer},
    // Insects and their kin.
    {"qavlin\\azsci\\asci", Format::entry_file, "the alphabetical index to scientific names",
     automated_viewer},
    {"qavlin\\azcom\\acom", Format::entry_file, "the alphabetical index to common names",
     automated_viewer},
    {"qavlin\\fams\\ords", Format::list_file, taxonomic_tour, "the order list"},
    {"qavlin\\fams\\57fams", Format::family_list, taxonomic_tour, "the family list",
     "57.41.000", "the taxonomic index tour asks", {}, "57."},
    {"qavlin\\ord57\\5741", Format::id_entries, taxonomic_tour, "the family entry list",
     "57.41.001", "the taxonomic index tour asks", {}, "57.41.", true},
    {"qavlin\\ord61\\6119", Format::id_entries, taxonomic_tour, "the ID-number entry display",
     "61.19.056", "the taxonomic index tour asks", {}, "61.19."},
    // Environmental impact.
    {"qavlin\\eimat\\eimat1", Format::entry_file, "the impact-on-materials tour",
     automated_viewer},
    {"qavlin\\eipl\\eipl9", Format::section_list, "the impact-on-plants tour", section_viewer,
     "75", "the impact-on-plants tour asks"},
    {"qavlin\\eian\\medvet1", Format::section_list, "the medical/veterinary tour",
     section_viewer, "8", "the medical/veterinary tour asks"},
    {"qavlin\\eian\\medvet2", Format::section_list, "the medical/veterinary tour",
     section_viewer, "60", "the medical/veterinary tour asks"},
    {"qavlin\\eian\\medvet3", Format::section_list, "the medical/veterinary tour",
     section_viewer, "14", "the medical/veterinary tour asks"},
    // Plants as foods and hosts.
    {"qavlin\\azpl\\rpl", Format::untitled_list, "the alphabetical index to plants",
     "the letter list"},
    {"qavlin\\plfams\\plfams.lst", Format::list_file, "the botanical groups tour",
     "the botanical groups list"},
    {"qavlin\\plfams\\plfam115", Format::entry_file,
     "the alphabetical index to plants and the botanical groups tour", automated_viewer},
    {"qavlin\\aggrps\\aggrp149", Format::entry_file, "the agricultural-groups screen",
     automated_viewer},
    // Animals as prey and hosts.
    {"qavlin\\preyhost\\mamhst8", Format::entry_file, "the mammals menu", automated_viewer},
    // Biological controls.
    {"qavlin\\parapred\\insctpp0", Format::entry_file, "the biological-controls menu, choice 2",
     interactive_viewer},
    {"qavlin\\parapred\\birdprd1", Format::entry_file, "the birds-as-predators menu",
     automated_viewer},
    {"qavlin\\pathworm\\viruses", Format::section_list, pathogens_menu, section_viewer, "16",
     "choice 1 of the pathogens/commensals and parasitic worms menu asks"},
    {"qavlin\\pathworm\\bactrick", Format::section_list, pathogens_menu, section_viewer, "22",
     "choice 2 of the pathogens/commensals and parasitic worms menu asks"},
    {"qavlin\\pathworm\\fungi", Format::section_list, pathogens_menu, section_viewer, "14",
     "choice 3 of the pathogens/commensals and parasitic worms menu asks"},
    {"qavlin\\pathworm\\protozoa", Format::section_list, pathogens_menu, section_viewer, "53",
     "choice 4 of the pathogens/commensals and parasitic worms menu asks"},
    {"qavlin\\pathworm\\worms", Format::section_list, pathogens_menu, section_viewer, "37",
     "choice 5 of the pathogens/commensals and parasitic worms menu asks"},
    {"qavlin\\bctrade\\bctrade.gen", Format::entry_file,
     "the commercial organisms and suppliers menu, choice 3", interactive_viewer},
    {"qavlin\\bctrade\\bcsups.lst", Format::supplier_list,
     "the suppliers tour, and the organism entries as their reference list", list_display},
    {"qavlin\\bctrade\\bcorgs5.lst", Format::untitled_list, "the organisms tour", list_display},
    {"qavlin\\bctrade\\bcorgs4.lst", Format::untitled_list, "the organisms tour", list_display},
    {"qavlin\\bctrade\\bcorgs3.lst", Format::untitled_list, "the organisms tour", list_display},
    {"qavlin\\bctrade\\bcorgs2.lst", Format::untitled_list, "the organisms tour", list_display},
    {"qavlin\\bctrade\\bcorgs1.lst", Format::untitled_list, "the organisms tour", list_display},
    {"qavlin\\bctrade\\bcorgs.lst", Format::reference_list,
     "the supplier entries, as their reference list", entry_display},
    {"qavlin\\bctrade\\bcsups1", Format::supplier_entries, commercial_tours, entry_display, "20",
     "the suppliers and organisms tours ask", "qavlin\\bctrade\\bcorgs.lst"},
    {"qavlin\\bctrade\\bcorgs1", Format::organism_entries, commercial_tours, entry_display, "20",
     "the suppliers and organisms tours ask", "qavlin\\bctrade\\bcsups.lst"},
};

void report_unopened(const FileSpec& spec, const DataFile& file, checking::Report& report) {
    report.problem(file.shown_path, 0,
                   "cannot be opened (error " + std::to_string(file.open_error) + ", " +
                       std::string(checking::error_name(file.open_error)) + "): it is opened by " +
                       std::string(spec.opened_by) +
                       ", and the program would ask for the proper disk at " +
                       std::string(spec.screen));
}

}  // namespace

std::vector<std::string_view> checked_data_paths() {
    std::vector<std::string_view> paths;
    for (const FileSpec& spec : tree) paths.push_back(spec.data_path);
    return paths;
}

int check_data_tree(const std::string& dir, std::ostream& out) {
    static HeadlessBackend backend;  // file reading runs the break check, which needs one
    attach_backend(backend);
    checking::Report report;

    std::error_code ignored;
    if (!std::filesystem::is_directory(std::filesystem::path(dir) / "qavlin", ignored)) {
        report.problem("qavlin", 0, "no data tree in '" + dir + "'");
        report.print(out);
        return exit_status::failed;
    }

    std::map<std::string_view, DataFile> files;
    for (const FileSpec& spec : tree) {
        files.emplace(spec.data_path, checking::read_data_file(dir, spec.data_path));
    }
    for (const FileSpec& spec : tree) {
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
        checking::check_line_bytes(
            file, checking::scan_bytes(checking::file_bytes(dir + "/" + file.shown_path)),
            report);
        const DataFile* references = nullptr;
        if (!spec.references.empty()) {
            const DataFile& list = files.at(spec.references);
            if (list.open_error == 0) references = &list;
        }
        checking::check_format(spec, file, references, report);
        checking::check_tour_wants(spec, file, report);
    }
    std::vector<const DataFile*> entry_files;
    for (const FileSpec& spec : tree) {
        if (spec.format == Format::id_entries) entry_files.push_back(&files.at(spec.data_path));
    }
    std::vector<checking::NameIndex> indexes;
    for (const checking::NameIndexPath& index : checking::name_index_paths)
        indexes.push_back({&files.at(index.data_path), index.kind});
    checking::check_name_indexes(entry_files, indexes, report);
    report.print(out);
    return report.problems() == 0 ? exit_status::normal : exit_status::failed;
}

}  // namespace norvalix
