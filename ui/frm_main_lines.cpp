// The line commands: the engine gets Text1's text and Label2's column, and its result is
// written back into Text1 in one piece.
#include <memory>
#include <string_view>

#include "core/column_caption.h"
#include "core/fresh_memory.h"
#include "core/key_sort.h"
#include "ui/frm_main.h"

namespace tavisk {

// The engine works on Text1's text itself, not on a copy: the table keeps the string alive,
// which Text1 and the history share and never change. A text without a final break is split
// as if it had one; Text1 is written only once, by the join, with the text as it ends up.
// Lines are split at the document's break and their columns counted in its encoding's cells.
namespace {

std::u16string_view UnitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

void FrmMain::BuildLineTable() {
    auto text = std::make_shared<const QString>(Text1->Text());
    const std::u16string_view units = UnitsOf(*text);
    Table = tavisk::BuildLineTable(units, std::move(text), Label2->Caption().toStdU16String(),
                                   LayoutOf(CurrentDocumentForm));
}

void FrmMain::BuildFilteredLineTable(bool keepMatching) {
    auto text = std::make_shared<const QString>(Text1->Text());
    const std::u16string_view units = UnitsOf(*text);
    Table = tavisk::BuildFilteredLineTable(units, std::move(text),
                                           ColumnOfCaption(Label2->Caption().toStdU16String()),
                                           SearchText().toStdU16String(), SelectedMatchMode(),
                                           keepMatching, LayoutOf(CurrentDocumentForm));
}

// The result is joined straight into the string that Text1 then shares. Every command builds
// the table afresh, so it is let go as soon as its work is done: the keys before the join,
// which reads the lines alone, and the rest, with the text before the command that the lines
// point into, before Text1 takes the result. What the sort or filter freed goes back to the
// system before the result is allocated.
void FrmMain::JoinLineTable() {
    ReleaseKeys(Table);
    ReturnFreedMemory();
    QString text(static_cast<qsizetype>(JoinedLength(Table)), Qt::Uninitialized);
    JoinLineTableInto(Table, reinterpret_cast<char16_t*>(text.data()));
    Table = {};
    WriteText1(text);
}

void FrmMain::SortAscending() { tavisk::SortAscending(Table); }

void FrmMain::SortDescending() { tavisk::SortDescending(Table); }

void FrmMain::ExtractMatches() { BuildFilteredLineTable(true); }

void FrmMain::DeleteMatches() { BuildFilteredLineTable(false); }

}  // namespace tavisk
