// SPDX-License-Identifier: MIT
// The document commands: open, save as, save over the current file. The file holds Text1's text
// in the document's encoding (code page 932, or UTF-8 with its byte-order mark where the file
// had one), line breaks as they are, with nothing else added; a document whose encoding cannot
// keep all of its characters may be saved as UTF-8 instead, and is UTF-8 from then on.
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "core/fresh_memory.h"
#include "core/text_place.h"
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

// What an opened file holds that a save would not give back byte for byte, said once, at the
// open, so that a save never surprises.
QString InexactOpenNotice(std::size_t places, const TextPlace& first) {
    return QStringLiteral(
               "このファイルには、文字として読めないバイトや、保存すると別のバイトで書き込まれる"
               "文字が %1 か所あります（最初は %2 行目、%3 桁目）。\n"
               "保存したファイルは、読み込んだファイルとバイト単位では同じにならないことがあります"
               "。")
        .arg(places)
        .arg(first.line)
        .arg(first.column);
}

// The encoding's name as the question names it.
QString EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::CodePage932:
            return QStringLiteral("シフトJIS");
        case TextEncoding::EucJp:
            return QStringLiteral("EUC-JP");
        case TextEncoding::Utf8:
            return QStringLiteral("UTF-8");
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            break;
    }
    return QStringLiteral("UTF-16");
}

QString LossyQuestion(std::size_t characters, TextEncoding encoding, bool utf8Offered) {
    // A Japanese code page lacks characters; a Unicode form holds them all, and loses only
    // bytes of no character that an edit put side by side and lone surrogates.
    QString question =
        (IsJapaneseCodePage(encoding)
             ? QStringLiteral(
                   "%1 文字は%2で表せないため、「?」または近い文字として書き込まれます。\n")
             : QStringLiteral(
                   "%1 文字は%2でそのまま書き込めないため、「?」などとして書き込まれます。\n"))
            .arg(characters)
            .arg(EncodingName(encoding));
    if (utf8Offered)
        question += QStringLiteral(
            "UTF-8 で保存すれば、すべての文字がそのまま書き込まれ、この文書はこれから UTF-8 "
            "になります。\n");
    return question + QStringLiteral("保存しますか？");
}

// The file's bytes and form for the text as UTF-8, when UTF-8 keeps every character and the
// file reads back as UTF-8: without a byte-order mark where its bytes are told as UTF-8
// without one, else with it (a text that holds bytes of no character, kept as they are, is no
// valid UTF-8). None when UTF-8 too would change a character, or the document is UTF-8.
std::optional<std::pair<DocumentForm, std::string>> WholeUtf8(const QString& text,
                                                              const DocumentForm& form) {
    if (form.encoding == TextEncoding::Utf8) return std::nullopt;
    DocumentForm utf8{TextEncoding::Utf8, false, form.lineBreak};
    std::size_t inexact = 0;
    std::string bytes = ToDocumentBytes(text, utf8, &inexact);
    if (inexact > 0) return std::nullopt;
    if (DetectDocumentForm(bytes).encoding != TextEncoding::Utf8) {
        utf8.byteOrderMark = true;
        bytes.insert(0, Utf8ByteOrderMark);
    }
    return std::pair{utf8, std::move(bytes)};
}

// Writes the text in the document's form to the file at `path` in one atomic replace, after
// asking when some of its characters would not be kept: then the user may write it as it is,
// write it as UTF-8 instead where that keeps every character, or write nothing. The form the
// file now holds the text in, or none when nothing was written.
std::optional<DocumentForm> WriteDocument(QWidget* owner, const QString& text,
                                          const DocumentForm& form, const QString& path) {
    DocumentForm written = form;
    std::size_t inexact = 0;
    std::string bytes;
    {
        forms::WaitCursor wait;
        bytes = ToDocumentBytes(text, form, &inexact);
    }
    if (inexact > 0) {
        std::optional<std::pair<DocumentForm, std::string>> utf8;
        {
            forms::WaitCursor wait;
            utf8 = WholeUtf8(text, form);
        }
        const bool offered = utf8.has_value();
        switch (AskLossySave(owner, LossyQuestion(inexact, form.encoding, offered), offered)) {
            case LossySaveChoice::SaveAsItIs:
                break;
            case LossySaveChoice::SaveAsUtf8:
                if (!utf8) return std::nullopt;  // not offered
                std::tie(written, bytes) = std::move(*utf8);
                break;
            case LossySaveChoice::Cancel:
                return std::nullopt;
        }
    }
    const WriteResult result = [&] {
        forms::WaitCursor wait;
        return WriteFileAtomically(path, bytes);
    }();
    if (!result.failure) return written;
    ShowFailureMessage(owner, CannotWriteMessage(path, *result.failure));
    return std::nullopt;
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
    InexactPlaces inexact;
    {
        forms::WaitCursor wait;
        // The new text is decoded beside the one before: what the open dialog and the text
        // before freed goes back to the system first.
        ReturnFreedMemory();
        DocumentRead read = ReadDocument(path);
        failure = read.failure;
        document = std::move(read.document);
        inexact = read.inexact;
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
    if (inexact.count > 0) {
        const TextPlace first =
            PlaceOf(Utf16View(document.text), inexact.first, LayoutOf(document.form));
        ShowNotice(this, InexactOpenNotice(inexact.count, first));
    }
}

void FrmMain::SaveDocumentAs() {
    const QString path =
        mod_OpenSaveFile::ShowSaveDialog(this, BuildFilterList(), CurrentFileName, CurrentFileName);
    if (path.isEmpty()) return;
    const std::optional<DocumentForm> written =
        WriteDocument(this, Text1->Text(), CurrentDocumentForm, path);
    if (!written) return;
    CurrentFileName = path;
    DocumentWrittenIn(*written);
}

void FrmMain::OverwriteDocument() {
    if (CurrentFileName.isEmpty()) return;
    const std::optional<DocumentForm> written =
        WriteDocument(this, Text1->Text(), CurrentDocumentForm, CurrentFileName);
    if (written) DocumentWrittenIn(*written);
}

// A document saved as UTF-8 in place of its own encoding is a UTF-8 document from then on:
// it is saved so again, and its columns are counted in UTF-8's cells.
void FrmMain::DocumentWrittenIn(const DocumentForm& form) {
    if (form != CurrentDocumentForm) SetDocumentForm(form);
}

}  // namespace tavisk
