// SPDX-License-Identifier: MIT
// The document commands: open, save as, save over the current file. The file holds Text1's text
// in the document's encoding (code page 932, or UTF-8 with its byte-order mark where the file
// had one), line breaks as they are, with nothing else added.
#include <optional>
#include <string>
#include <utility>

#include "core/fresh_memory.h"
#include "io/document_file.h"
#include "io/document_reading.h"
#include "io/document_text.h"
#include "io/message_box.h"
#include "io/mod_open_save_file.h"
#include "io/shown_file_name.h"
#include "ui/forms/wait_cursor.h"
#include "ui/frm_main.h"

namespace tavisk {
namespace {

using mod_OpenSaveFile::BuildFilterList;

QString CannotReadMessage(const QString& path, const QString& reason) {
    return QStringLiteral("ファイルを開けませんでした。\n%1\n\n%2")
        .arg(ShownFileName(path), reason);
}

QString CannotWriteMessage(const QString& path, const QString& reason) {
    return QStringLiteral("ファイルを保存できませんでした。\n%1\n\n%2")
        .arg(ShownFileName(path), reason);
}

QString LossyQuestion(std::size_t characters) {
    return QStringLiteral(
               "%1 文字はシフトJISで表せないため、「?」または近い文字として書き込まれます。\n"
               "保存しますか？")
        .arg(characters);
}

// Writes the text in the document's form to the file at `path` in one atomic replace, after
// asking when some of its characters would not be kept (only code page 932 can lose any). True
// when the file now holds the text.
bool WriteDocument(QWidget* owner, const QString& text, const DocumentForm& form,
                   const QString& path) {
    std::size_t inexact = 0;
    std::string bytes;
    {
        forms::WaitCursor wait;
        bytes = ToDocumentBytes(text, form, &inexact);
    }
    if (inexact > 0 && !AskOkCancel(owner, LossyQuestion(inexact))) return false;
    const WriteResult written = [&] {
        forms::WaitCursor wait;
        return WriteFileAtomically(path, bytes);
    }();
    if (!written.failure) return true;
    ShowFailureMessage(owner, CannotWriteMessage(path, *written.failure));
    return false;
}

}  // namespace

void FrmMain::OpenDocument() {
    const QString path = mod_OpenSaveFile::ShowOpenDialog(this, BuildFilterList(), QString());
    if (path.isEmpty()) return;
    ReadDocumentFile(path);
}

void FrmMain::ReadDocumentFile(const QString& path) {
    // Only a regular file is read, and only one the text box can hold (ReadDocument); memory
    // that runs out while it is read ends the command before the text box is touched.
    DocumentText document;
    std::optional<QString> failure;
    {
        forms::WaitCursor wait;
        // The new text is decoded beside the one before: what the open dialog and the text
        // before freed goes back to the system first.
        ReturnFreedMemory();
        DocumentRead read = ReadDocument(path);
        failure = read.failure;
        document = std::move(read.document);
    }
    if (failure) {
        // The text stays as it was, and so does the current file: "上書き保存" must not write
        // anything over a file that could not be read.
        ShowFailureMessage(this, CannotReadMessage(path, *failure));
        return;
    }
    forms::WaitCursor wait;
    SetDocumentForm(document.form);
    WriteText1(document.text);
    CurrentFileName = path;
}

void FrmMain::SaveDocumentAs() {
    const QString path =
        mod_OpenSaveFile::ShowSaveDialog(this, BuildFilterList(), CurrentFileName, CurrentFileName);
    if (path.isEmpty()) return;
    if (WriteDocument(this, Text1->Text(), CurrentDocumentForm, path)) CurrentFileName = path;
}

void FrmMain::OverwriteDocument() {
    if (CurrentFileName.isEmpty()) return;
    WriteDocument(this, Text1->Text(), CurrentDocumentForm, CurrentFileName);
}

}  // namespace tavisk
