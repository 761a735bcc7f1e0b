#include "cli/line_command.h"

#include "core/key_filter.h"
#include "core/key_sort.h"
#include "core/line_table.h"

namespace tavisk {

std::u16string RunLineCommand(std::u16string text, const CliOptions& options,
                              std::u16string_view searchText, Progress& progress) {
    progress.Show("splitting lines");
    const std::string column = std::to_string(options.column);
    LineTable table = BuildLineTable(std::move(text), std::u16string(column.begin(), column.end()));
    switch (options.command) {
        case LineCommandKind::Sort:
            progress.Show("sorting");
            options.descending ? SortDescending(table) : SortAscending(table);
            break;
        case LineCommandKind::Extract:
            progress.Show("filtering");
            ExtractMatches(table, searchText, options.matchMode);
            break;
        case LineCommandKind::Delete:
            progress.Show("filtering");
            DeleteMatches(table, searchText, options.matchMode);
            break;
    }
    progress.Show("joining lines");
    return JoinLineTable(table);
}

}  // namespace tavisk
