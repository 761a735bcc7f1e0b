#include "bench/line_command.h"

#include "core/ansi.h"
#include "core/key_filter.h"
#include "core/key_sort.h"
#include "core/line_table.h"

namespace tavisk::bench {

std::string RunLineCommand(std::string_view document, std::u16string_view columnCaption,
                           LineCommand command, std::u16string_view searchText, int matchMode) {
    LineTable table = BuildLineTable(DecodeAnsi(document), columnCaption);
    switch (command) {
        case LineCommand::SortAscending:
            SortAscending(table);
            break;
        case LineCommand::SortDescending:
            SortDescending(table);
            break;
        case LineCommand::ExtractMatches:
            ExtractMatches(table, searchText, matchMode);
            break;
        case LineCommand::DeleteMatches:
            DeleteMatches(table, searchText, matchMode);
            break;
    }
    return EncodeAnsi(JoinLineTable(table));
}

}  // namespace tavisk::bench
