// The line commands: the engine gets Text1's text and Label2's column, and its result is
// written back into Text1 in one piece.
#include "core/key_filter.h"
#include "core/key_sort.h"
#include "ui/frm_main.h"

namespace tavisk {

// The engine appends the missing final break to its own copy of the text; Text1 is written
// only once, by the join, with the text as it ends up. Lines are split at the document's break
// and their columns counted in its encoding's cells.
void FrmMain::BuildLineTable() {
    Table =
        tavisk::BuildLineTable(Text1->Text().toStdU16String(), Label2->Caption().toStdU16String(),
                               LayoutOf(CurrentDocumentForm));
}

void FrmMain::JoinLineTable() {
    WriteText1(QString::fromStdU16String(tavisk::JoinLineTable(Table)));
}

void FrmMain::SortAscending() { tavisk::SortAscending(Table); }

void FrmMain::SortDescending() { tavisk::SortDescending(Table); }

void FrmMain::ExtractMatches() {
    tavisk::ExtractMatches(Table, SearchText().toStdU16String(), SelectedMatchMode());
}

void FrmMain::DeleteMatches() {
    tavisk::DeleteMatches(Table, SearchText().toStdU16String(), SelectedMatchMode());
}

}  // namespace tavisk
