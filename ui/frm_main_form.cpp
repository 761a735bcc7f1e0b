// SPDX-License-Identifier: MIT
// The document's form: the encoding it is saved in and the line break its lines end at. Both
// come from the file when it is opened; a new document is code page 932 with CR LF. A text
// with a line break put into an empty document, by a paste, tells the break as a file does;
// typing keeps the break (Enter inserts it).
#include "io/document_text.h"
#include "ui/frm_main.h"

namespace tavisk {

// The one place where the text box hears of the form: it splits its lines at the break (and
// Enter puts it in), and lays its characters on the cells of the encoding.
void FrmMain::SetDocumentForm(const DocumentForm& form) {
    CurrentDocumentForm = form;
    const LineLayout layout = LayoutOf(form);
    Text1->SetLineBreak(layout.lineBreak);
    Text1->SetCellRule(layout.cells);
}

void FrmMain::WriteText1(const QString& text) {
    WriteText1With([&] { Text1->SetText(text); });
}

void FrmMain::WriteText1(const QString& base, JoinedLines&& lines) {
    WriteText1With([&] { Text1->SetTextFromLines(base, std::move(lines)); });
}

void FrmMain::WriteText1(SortedLineOrder&& order) {
    WriteText1With(
        [&] { Text1->SetTextFromLinesInOrder(std::move(order.lineNumbers), !order.breakAdded); });
}

void FrmMain::WriteText1(const forms::TextSnapshot& snapshot) {
    WriteText1With([&] { Text1->Restore(snapshot); });
}

void FrmMain::WriteText1With(const std::function<void()>& write) {
    WritingText1 = true;
    write();
    WritingText1 = false;
    DocumentEmpty = Text1->IsEmpty();
}

void FrmMain::TakeLineBreakOfFirstText() {
    if (WritingText1) return;
    if (!DocumentEmpty) {
        DocumentEmpty = Text1->IsEmpty();
        return;
    }
    const QString text = Text1->Text();  // no more than was just put in
    if (text.isEmpty()) return;
    DocumentEmpty = false;
    if (!text.contains(u'\n')) return;
    DocumentForm form = CurrentDocumentForm;
    form.lineBreak = DetectLineBreak(Utf16View(text));
    SetDocumentForm(form);
}

}  // namespace tavisk
