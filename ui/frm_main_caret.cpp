// SPDX-License-Identifier: MIT
// The caret indicator Label3 and the horizontal scroll position.
//
// Only the caret's own line is looked at: the text box knows the line of its selection start,
// so a tick costs time in that line's length, never in the document's size.
#include <QString>
#include <string_view>

#include "core/cell_width.h"
#include "io/document_text.h"
#include "ui/frm_main.h"

namespace tavisk {

namespace {

// The column right-aligned in four places, then the line. A column of five digits or more is
// shown whole: cut to four digits it would name another column.
QString CaretCaption(std::int32_t column, std::int32_t line) {
    return QString::number(column).rightJustified(4, QLatin1Char(' ')) + QLatin1Char(':') +
           QString::number(line);
}

}  // namespace

void FrmMain::UpdateCaretPosition() {
    // The selection start is the caret when nothing is selected, and the left end of any
    // selection, whichever way it was made. The box splits its lines at the document's break;
    // in a CR LF document a lone CR or LF is a cell of its line, in an LF document a CR is.
    // The column counts the cells of the document's encoding.
    const QString head = Text1->SelStartLineHead();
    const CellRule rule = LayoutOf(CurrentDocumentForm).cells;
    // The kept copy holds the old head's storage, so the same address means the same head.
    if (head.constData() != CaretHead.constData() || head.size() != CaretHead.size() ||
        rule != CaretHeadRule) {
        CaretHeadCells = CellsOfText(Utf16View(head), rule);
        CaretHead = head;
        CaretHeadRule = rule;
    }
    CaretColumn = static_cast<std::int32_t>(CaretHeadCells) + 1;
    CaretLine = Text1->SelStartLine() + 1;
    // The scroll position at full width: lines wider than 32,767 pixels are common here (a whole
    // file with LF line ends is one line), and a 16-bit value would send the ruler's ticks, the
    // marker and the guide off the strip there.
    HScrollPos = Text1->HScrollPos();
    Label3->SetCaption(CaretCaption(CaretColumn, CaretLine));
    DrawRuler();
}

}  // namespace tavisk
