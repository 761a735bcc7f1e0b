// SPDX-License-Identifier: MIT
// The text box's editor without a window: moves, edits, undo and words, each case a text with
// its caret and selection, the actions, and the text, caret and selection they leave.
//
// A text is written with its caret as `|` and, where something is selected, the anchor as `~`.
#include "ui/forms/text_editor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTextBoundaryFinder>
#include <vector>

#include "ui/forms/text_words.h"

namespace tavisk::forms {
namespace {

// The marks are left out of the text, so the text's length on meeting one is the position it
// stands for: "~ab|c" gives "abc" with anchor 0 and caret 2. Without `~` the anchor is put at the
// caret and nothing is selected. A test text can therefore not contain either sign as a character.
void SetMarked(TextEditor& editor, const QString& marked) {
    QString text;
    qsizetype caret = 0;
    qsizetype anchor = -1;
    for (QChar c : marked) {
        if (c == u'|')
            caret = text.size();
        else if (c == u'~')
            anchor = text.size();
        else
            text += c;
    }
    editor.SetText(text);
    // The anchor comes first and the caret second. The order carries the direction of the
    // selection, which several undo cases check.
    editor.Select(anchor >= 0 ? anchor : caret, caret);
}

// The reverse of SetMarked. The mark further right is put in first, since an insertion moves all
// positions after it: for anchor 0 and caret 2 in "abc", `|` goes in at 2 and then `~` at 0,
// giving "~ab|c".
QString Marked(const TextEditor& editor) {
    QString text = editor.Model().Text();
    const qsizetype caret = editor.Caret();
    const qsizetype anchor = editor.Anchor();
    if (anchor == caret) return text.insert(caret, u'|');
    if (anchor > caret) return text.insert(anchor, u'~').insert(caret, u'|');
    return text.insert(caret, u'|').insert(anchor, u'~');
}

// One thing done to the editor: an action (with Shift, `extend`), or text typed key by key.
struct Step {
    // Used only when `typed` is empty.
    EditAction action;
    bool extend = false;
    QString typed;
};
Step Do(EditAction action) { return {action, false, {}}; }
Step Extend(EditAction action) { return {action, true, {}}; }
// The action is a mere filler, as Run looks at `typed` first. An empty text would therefore
// perform a move left instead of typing nothing.
Step Type(const char16_t* text) { return {EditAction::Left, false, QString::fromUtf16(text)}; }

void Run(TextEditor& editor, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.typed.isEmpty()) {
            editor.Perform(step.action, step.extend);
            continue;
        }
        // Each unit is typed in a call of its own, as separate key presses would be, so the undo
        // cases can see whether the calls join into one step. A character outside the basic plane
        // would arrive as two halves, so typed texts keep to single units.
        for (QChar c : step.typed) editor.Type(QString(c));
    }
}

// `before` and `after` are in the marked notation, so a case checks the text, the caret and the
// direction of the selection all at once.
struct Case {
    const char* name;
    const char16_t* before;
    std::vector<Step> steps;
    const char16_t* after;
};

// Each case gets a new editor, so no undo step or remembered column carries over from another.
// `pageLines` is how many lines a page move covers and matters only to the page cases.
void ExpectCases(const std::vector<Case>& cases, qsizetype pageLines = 1) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditor editor;
        editor.SetPageLines(pageLines);
        SetMarked(editor, QString::fromUtf16(c.before));
        Run(editor, c.steps);
        EXPECT_EQ(Marked(editor), QString::fromUtf16(c.after));
    }
}

using enum EditAction;

// The other tests rest on SetMarked and Marked being each other's reverse. The texts cover no
// selection, the anchor on either side of the caret, and a position behind a CR LF.
TEST(TextEditor, TheMarkedTextsOfTheseTestsReadBackAsWritten) {
    for (const char16_t* text : {u"|", u"ab|c", u"~ab|c", u"a|bc~", u"x\r\n|y"}) {
        TextEditor editor;
        SetMarked(editor, QString::fromUtf16(text));
        EXPECT_EQ(Marked(editor), QString::fromUtf16(text));
    }
}

TEST(TextEditor, UpAndDownKeepTheColumnTheCaretStandsIn) {
    // A run of up and down moves aims at the column it began in, even where a shorter line stops
    // the caret early, and any other move or edit gives that column up. In the "left" case the
    // caret goes from column 6 to the end of "x", then left to column 0, and the next up lands in
    // column 0. Columns are counted in cells: cell 2 of "あい" lies behind one character, not two.
    ExpectCases({
        {"up from a line's end",
         u"abcdef\r\nghijkl\r\nmnopqr|",
         {Do(Up)},
         u"abcdef\r\nghijkl|\r\nmnopqr"},
        {"home, then down, goes to the next line's start",
         u"abcdef\r\nghijkl\r\nmnopqr|",
         {Do(Up), Do(LineStart), Do(Down)},
         u"abcdef\r\nghijkl\r\n|mnopqr"},
        {"the column is kept over a shorter line",
         u"abcdef|\r\nx\r\nghijkl",
         {Do(Down), Do(Down)},
         u"abcdef\r\nx\r\nghijkl|"},
        {"and back up again",
         u"abcdef\r\nx\r\nghij|kl",
         {Do(Up), Do(Up)},
         u"abcd|ef\r\nx\r\nghijkl"},
        {"left takes the caret's own column again",
         u"abcdef\r\nx\r\nghijkl|",
         {Do(Up), Do(Left), Do(Up)},
         u"|abcdef\r\nx\r\nghijkl"},
        {"right does too",
         u"abcdef\r\nxy\r\nghijkl|",
         {Do(Up), Do(Left), Do(Right), Do(Up)},
         u"ab|cdef\r\nxy\r\nghijkl"},
        {"end does too",
         u"ab|cdef\r\nx\r\nghijkl",
         {Do(Down), Do(LineEnd), Do(Down)},
         u"abcdef\r\nx\r\ng|hijkl"},
        {"ctrl+home does too",
         u"abcdef\r\nghijk|l",
         {Do(Up), Do(TextStart), Do(Down)},
         u"abcdef\r\n|ghijkl"},
        {"a word move does too",
         u"ab cd\r\nx\r\nab cd|",
         {Do(Up), Do(WordLeft), Do(Up)},
         u"|ab cd\r\nx\r\nab cd"},
        {"typing does too",
         u"abcdef\r\nx\r\nghijkl|",
         {Do(Up), Type(u"y"), Do(Up)},
         u"ab|cdef\r\nxy\r\nghijkl"},
        {"up on the first line goes to its start", u"ab|c\r\nd", {Do(Up)}, u"|abc\r\nd"},
        {"down on the last line goes to its end", u"abc\r\nd|ef", {Do(Down)}, u"abc\r\ndef|"},
        {"and the next up starts from there",
         u"abcdef\r\nd|ef",
         {Do(Down), Do(Up)},
         u"abc|def\r\ndef"},
        {"shift+down selects the line break", u"ab|\r\ncd", {Extend(Down)}, u"ab~\r\ncd|"},
        {"a wide character is passed at its first cell",
         u"ab|c\r\nあい",
         {Do(Down)},
         u"abc\r\nあ|い"},
    });
}

TEST(TextEditor, PageUpAndPageDownMoveAPageAndKeepTheColumnAsUpAndDownDo) {
    ExpectCases(
        {
            {"page down a page of two lines",
             u"ab|c\r\nd\r\nefg\r\nh",
             {Do(PageDown)},
             u"abc\r\nd\r\nef|g\r\nh"},
            {"page down past the end stops on the last line",
             u"ab|c\r\nd\r\nefg",
             {Do(PageDown), Do(PageDown)},
             u"abc\r\nd\r\nefg|"},
            {"end after page down takes its own column",
             u"ab|c\r\ndefgh\r\nijklm",
             {Do(PageDown), Do(LineEnd), Do(Up)},
             u"abc\r\ndefgh|\r\nijklm"},
            {"page down from column 1 does not hold later moves there",
             u"|abc\r\ndef\r\nghi\r\njkl",
             {Do(PageDown), Do(LineEnd), Do(Down)},
             u"abc\r\ndef\r\nghi\r\njkl|"},
            {"page up keeps the column", u"abc\r\nd\r\nefg|", {Do(PageUp)}, u"abc|\r\nd\r\nefg"},
        },
        2);
}

TEST(TextEditor, MovesGoOverABreakOrAPairWhole) {
    // A CR LF and a surrogate pair are two units each but one step for the caret, so no move may
    // stop between their halves. With a selection, a plain left or right only drops it: "a~bc|d"
    // and left gives "a|bcd", at the selection's start, with no further step from there.
    ExpectCases({
        {"right over a character", u"|ab", {Do(Right)}, u"a|b"},
        {"right at a line's end goes over its CR LF", u"ab|\r\ncd", {Do(Right)}, u"ab\r\n|cd"},
        {"left at a line's start goes back over it", u"ab\r\n|cd", {Do(Left)}, u"ab|\r\ncd"},
        {"right over a surrogate pair", u"a|\U0001F600b", {Do(Right)}, u"a\U0001F600|b"},
        {"left over a surrogate pair", u"a\U0001F600|b", {Do(Left)}, u"a|\U0001F600b"},
        {"left drops a selection at its start", u"a~bc|d", {Do(Left)}, u"a|bcd"},
        {"right drops it at its end", u"a|bc~d", {Do(Right)}, u"abc|d"},
        {"shift+right extends", u"a|bcd", {Extend(Right), Extend(Right)}, u"a~bc|d"},
        {"right at the text's end stays", u"ab|", {Do(Right)}, u"ab|"},
        {"home", u"ab\r\ncd|e", {Do(LineStart)}, u"ab\r\n|cde"},
        {"end", u"a|b\r\ncde", {Do(LineEnd)}, u"ab|\r\ncde"},
        {"ctrl+end", u"a|b\r\ncde", {Do(TextEnd)}, u"ab\r\ncde|"},
        {"ctrl+shift+home selects to the start",
         u"ab\r\nc|de",
         {Extend(TextStart)},
         u"|ab\r\nc~de"},
        {"select all", u"a|b\r\nc", {Do(SelectAll)}, u"~ab\r\nc|"},
    });
}

TEST(TextEditor, WordMovesStopAtTheStartsOfWords) {
    // Ctrl+Right goes to the start of the next word, passing spaces and punctuation, but stops at
    // the line's end before it crosses the break. From "foo b|ar" the first move reaches the end
    // of the line and a second one the next line. Ctrl+Left treats a line's start in the same way.
    ExpectCases({
        {"ctrl+right to the next word", u"|foo bar", {Do(WordRight)}, u"foo |bar"},
        {"ctrl+right from inside a word", u"f|oo bar", {Do(WordRight)}, u"foo |bar"},
        {"ctrl+right on the last word to the line's end",
         u"foo b|ar\r\nx",
         {Do(WordRight)},
         u"foo bar|\r\nx"},
        {"ctrl+right at a line's end over its break",
         u"foo|\r\nbar",
         {Do(WordRight)},
         u"foo\r\n|bar"},
        {"ctrl+left to this word's start", u"foo ba|r", {Do(WordLeft)}, u"foo |bar"},
        {"ctrl+left from a word's start to the one before",
         u"foo |bar",
         {Do(WordLeft)},
         u"|foo bar"},
        {"ctrl+left at a line's start over its break",
         u"foo\r\n|bar",
         {Do(WordLeft)},
         u"foo|\r\nbar"},
        {"ctrl+shift+right selects a word and its spaces",
         u"|foo  bar",
         {Extend(WordRight)},
         u"~foo  |bar"},
        {"punctuation is no word", u"|foo, bar", {Do(WordRight)}, u"foo, |bar"},
    });
}

TEST(TextEditor, EditsTakeABreakOrAPairWhole) {
    // Deleting one half of a CR LF would leave a lone CR or LF behind, and half a surrogate pair
    // is no character, so both go as a whole. Where something is selected, the edit takes just
    // that and no neighbouring character.
    ExpectCases({
        {"backspace takes the character before", u"ab|c", {Do(DeleteBack)}, u"a|c"},
        {"backspace at a line's start takes its CR LF", u"ab\r\n|c", {Do(DeleteBack)}, u"ab|c"},
        {"backspace takes a pair", u"a\U0001F600|b", {Do(DeleteBack)}, u"a|b"},
        {"backspace at the start does nothing", u"|ab", {Do(DeleteBack)}, u"|ab"},
        {"delete takes the character after", u"a|bc", {Do(DeleteForward)}, u"a|c"},
        {"delete at a line's end joins the lines", u"ab|\r\ncd", {Do(DeleteForward)}, u"ab|cd"},
        {"delete takes the selection only", u"a~bc|d", {Do(DeleteForward)}, u"a|d"},
        {"enter puts in CR LF", u"ab|c", {Do(InsertBreak)}, u"ab\r\n|c"},
        {"enter replaces the selection", u"a~b|c", {Do(InsertBreak)}, u"a\r\n|c"},
        {"tab puts in a tab", u"a|b", {Do(InsertTab)}, u"a\t|b"},
        {"typing replaces the selection", u"a~bc|d", {Type(u"漢")}, u"a漢|d"},
    });
}

TEST(TextEditor, CtrlBackspaceAndCtrlDeleteTakeAWord) {
    // The deletions reach as far as the matching word moves go: back to a word's start, or forward
    // to the next word's start or the line's end. So "foo bar  |baz" loses both spaces and "bar"
    // at once. At a line's edge only the break goes, and a selection takes the place of the word.
    ExpectCases({
        {"ctrl+backspace at a word's end takes it", u"foo bar|", {Do(DeleteWordBack)}, u"foo |"},
        {"ctrl+backspace inside a word takes its head",
         u"foo ba|r",
         {Do(DeleteWordBack)},
         u"foo |r"},
        {"ctrl+backspace after spaces takes them and the word",
         u"foo bar  |baz",
         {Do(DeleteWordBack)},
         u"foo |baz"},
        {"ctrl+backspace at a line's start takes the break",
         u"foo\r\n|bar",
         {Do(DeleteWordBack)},
         u"foo|bar"},
        {"ctrl+backspace with a selection takes the selection",
         u"foo b~ar|",
         {Do(DeleteWordBack)},
         u"foo b|"},
        {"ctrl+delete takes the word and its spaces",
         u"|foo  bar",
         {Do(DeleteWordForward)},
         u"|bar"},
        {"ctrl+delete inside a word takes its tail",
         u"fo|o bar",
         {Do(DeleteWordForward)},
         u"fo|bar"},
        {"ctrl+delete on the last word takes it to the line's end",
         u"foo |bar\r\nx",
         {Do(DeleteWordForward)},
         u"foo |\r\nx"},
        {"ctrl+delete at a line's end takes the break",
         u"foo|\r\nbar",
         {Do(DeleteWordForward)},
         u"foo|bar"},
        {"ctrl+delete with a selection takes the selection",
         u"f~oo| bar",
         {Do(DeleteWordForward)},
         u"f| bar"},
        {"undo brings the word back", u"foo bar|", {Do(DeleteWordBack), Do(Undo)}, u"foo bar|"},
    });
}

TEST(TextEditor, UndoTakesBackAStepAndPutsTheSelectionBack) {
    // Typed characters and tabs join into one step until a move, Enter or an undo ends it. Typing
    // "ab", Enter and "cd" makes three steps, so one undo removes only "cd" and leaves the break.
    // A step also keeps the selection it replaced with its direction, which is why the caret can
    // come back to the left of the anchor.
    ExpectCases({
        {"typing over a selection is one step",
         u"foo ~bar| baz",
         {Type(u"abc"), Do(Undo)},
         u"foo ~bar| baz"},
        {"and redo gives it back",
         u"foo ~bar| baz",
         {Type(u"abc"), Do(Undo), Do(Redo)},
         u"foo abc| baz"},
        {"typed characters are one step", u"x|", {Type(u"abc"), Do(Undo)}, u"x|"},
        {"a move ends the step", u"|", {Type(u"ab"), Do(Left), Type(u"c"), Do(Undo)}, u"a|b"},
        {"enter is a step of its own", u"x|", {Type(u"ab"), Do(InsertBreak), Do(Undo)}, u"xab|"},
        {"typing after enter is a new step",
         u"x|",
         {Type(u"ab"), Do(InsertBreak), Type(u"cd"), Do(Undo)},
         u"xab\r\n|"},
        {"undo of a deletion selects what it was",
         u"a~bc|d",
         {Do(DeleteBack), Do(Undo)},
         u"a~bc|d"},
        {"a selection made right to left comes back so",
         u"a|bc~d",
         {Type(u"x"), Do(Undo)},
         u"a|bc~d"},
        {"an edit after undo drops the redo",
         u"x|",
         {Type(u"a"), Do(Undo), Type(u"b"), Do(Redo)},
         u"xb|"},
        {"nothing to undo does nothing", u"a|b", {Do(Undo)}, u"a|b"},
        {"tab is typing", u"x|", {Type(u"a"), Do(InsertTab), Type(u"b"), Do(Undo)}, u"x|"},
    });
}

TEST(TextEditor, ANewTextHasNothingToUndo) {
    TextEditor editor;
    SetMarked(editor, u"ab|"_qs);
    // Leaves a step that could be undone, without which the checks below would pass even if
    // SetText kept the history.
    editor.Type(u"c"_qs);
    editor.SetText(u"new"_qs);
    EXPECT_FALSE(editor.CanUndo());
    editor.Perform(Undo);
    // A new text puts the caret at its start, and the undo changes neither that nor the text.
    EXPECT_EQ(Marked(editor), u"|new"_qs);
}

TEST(TextEditor, PastedTextTakesTheDocumentsBreakUnlessTheBoxIsEmpty) {
    struct PasteCase {
        const char* name;
        const char16_t* before;
        // The break that the editor takes the document to use, which is what a lone LF in pasted
        // text may be turned into.
        LineBreak lineBreak;
        const char16_t* pasted;
        const char16_t* after;
    };
    // Only a pasted text without any CR is converted, and only when the editor already holds text.
    // In "x\ry\n" the CR shows that its breaks are meant as they stand, so its LF stays an LF.
    const PasteCase cases[] = {
        {"LF alone becomes CR LF", u"ab|", LineBreak::CrLf, u"x\ny", u"abx\r\ny|"},
        {"a text with a CR is taken exactly", u"ab|", LineBreak::CrLf, u"x\ry\n", u"abx\ry\n|"},
        {"an empty box takes it exactly", u"|", LineBreak::CrLf, u"x\ny", u"x\ny|"},
        {"an LF document keeps LF", u"ab|", LineBreak::Lf, u"x\ny", u"abx\ny|"},
        {"it replaces the selection", u"a~bc|d", LineBreak::CrLf, u"x", u"ax|d"},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditor editor;
        SetMarked(editor, QString::fromUtf16(c.before));
        editor.SetLineBreak(c.lineBreak);
        const qsizetype caret = editor.Caret();
        editor.Select(editor.Anchor(), caret);
        editor.Paste(QString::fromUtf16(c.pasted));
        EXPECT_EQ(Marked(editor), QString::fromUtf16(c.after));
    }
    TextEditor editor;
    SetMarked(editor, u"a~b|c"_qs);
    // With a position given, the text goes in there and the selection is left alone. Position 3 is
    // the end of "abc", so the result is "abcx", whereas a plain paste would have replaced the
    // "b".
    editor.Paste(u"x"_qs, 3);
    EXPECT_EQ(Marked(editor), u"abcx|"_qs) << "a drop goes where it was dropped";
}

TEST(TextEditor, ACaretInsideABreakThatBecomesOneIsPlacedBeforeIt) {
    TextEditor editor;
    editor.SetText(u"a\r\nb"_qs);
    // With LF as the break, the CR is an ordinary character and position 2 behind it is a valid
    // place for the caret.
    editor.SetLineBreak(LineBreak::Lf);
    editor.Select(2, 2);  // between the CR, a character here, and the break
    // CR and LF now form one break at positions 1 and 2, with position 2 in its middle. The caret
    // has to move back to 1, or the next edit could split the break.
    editor.SetLineBreak(LineBreak::CrLf);
    EXPECT_EQ(Marked(editor), u"a|\r\nb"_qs);
}

TEST(TextEditor, EveryEditIsToldOnceWithWhatItRemoved) {
    TextEditor editor;
    SetMarked(editor, u"foo ~bar| baz"_qs);
    // The spies are attached after the text is set up, so they count only what the steps below do.
    QSignalSpy edited(&editor, &TextEditor::TextEdited);
    QSignalSpy moved(&editor, &TextEditor::CaretMoved);
    editor.Type(u"x"_qs);
    ASSERT_EQ(edited.count(), 1);
    // The signal carries the position, the removed text and the inserted text, in this order. "foo
    // " has four characters, so the replaced "bar" started at 4.
    EXPECT_EQ(edited[0][0].value<qsizetype>(), 4);
    EXPECT_EQ(edited[0][1].toString(), u"bar"_qs);
    EXPECT_EQ(edited[0][2].toString(), u"x"_qs);
    editor.Perform(Undo);
    ASSERT_EQ(edited.count(), 2);
    // An undo is told as an edit of its own with the two texts exchanged, so a listener can follow
    // it without knowing about undo.
    EXPECT_EQ(edited[1][1].toString(), u"x"_qs);
    EXPECT_EQ(edited[1][2].toString(), u"bar"_qs);
    EXPECT_EQ(moved.count(), 0) << "an edit's caret goes with the edit";
    // The undo selected "bar" again, so this move drops the selection at its start, which is one
    // caret move. The backspace then removes the space before it: one more edit and no further
    // caret move.
    editor.Perform(Left);
    editor.Perform(DeleteBack, false);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(edited.count(), 3);
    editor.Perform(Right);
    editor.Perform(TextStart);
    editor.Perform(DeleteBack);  // nothing before the start: no edit
    EXPECT_EQ(edited.count(), 3);
}

// A long word is one word, however far it reaches.
TEST(TextEditor, WordsLongerThanAnyStretchAreWhole) {
    const QString word(6000, u'w');
    const QString line = u"x "_qs + word + u" y"_qs;
    // The line is "x ", the word and " y", so the word covers positions 2 to 6002 and "y" stands
    // at 6003.
    const qsizetype wordStart = 2;
    const qsizetype wordEnd = wordStart + word.size();
    TextEditor editor;
    editor.SetText(line);

    editor.Select(wordStart, wordStart);
    editor.Perform(WordRight);
    EXPECT_EQ(editor.Caret(), wordEnd + 1) << "ctrl+right goes to the next word";
    editor.Perform(WordLeft);
    EXPECT_EQ(editor.Caret(), wordStart) << "ctrl+left from after its space to its start";
    editor.Select(wordEnd, wordEnd);
    editor.Perform(WordLeft);
    EXPECT_EQ(editor.Caret(), wordStart);

    // The first, a middle and the last character of the word are tried, so the search has to reach
    // far to the right, both ways, and far to the left.
    for (const qsizetype at : {wordStart, wordStart + 3000, wordEnd - 1}) {
        editor.SelectWordAt(at);
        EXPECT_EQ(editor.SelectedText().size(), word.size()) << "a double click at " << at;
    }
    editor.SetText(word);
    // This position has no character after it, and the word that ends there is selected all the
    // same.
    editor.SelectWordAt(word.size());
    EXPECT_EQ(editor.SelectedText().size(), word.size()) << "a double click past the line's end";

    editor.SetText(line);
    editor.Select(wordEnd, wordEnd);
    editor.Perform(DeleteWordBack);
    // The word's 6000 characters are gone, and the spaces that stood on its two sides now meet.
    EXPECT_EQ(editor.Model().Text(), u"x  y"_qs);
}

// The word functions look at a stretch of the line; at every position of a line whose words
// reach over the stretch's first ends, they find what a look at the whole line finds.
TEST(TextEditor, WordsFoundInAStretchAreTheWordsOfTheWholeLine) {
    QString line;
    // Pieces whose word limits depend on their neighbours: an apostrophe or a dot inside a word,
    // scripts that follow each other without a space, a surrogate pair and an underscore.
    const QString pieces[] = {u"can't"_qs, u" "_qs,   u"3.14"_qs,       u"  "_qs, u"漢字"_qs,
                              u"かな"_qs,  u"a.b"_qs, u"\U0001F600"_qs, u"x"_qs,  u"_"_qs};
    for (int i = 0; line.size() < 1400; ++i) {
        // The term i * 7 alone would repeat the same order every ten pieces. Adding i / 3 shifts
        // it, so that different pieces come to stand side by side.
        line += pieces[(i * 7 + i / 3) % std::size(pieces)];
        // Every fifth piece is followed by a run of 250 to 258 letters, so word ends fall at
        // slightly different distances from the positions tested.
        if (i % 5 == 0) line += QString(250 + i % 9, u'q');  // words near the first reach
    }
    TextModel model;
    model.SetText(line);
    // Qt's finder, given the whole line, supplies the expected answers.
    QTextBoundaryFinder whole(QTextBoundaryFinder::Word, line);
    // A position already on a boundary is its own answer, as a word starts there. The finder
    // returns -1 when it finds no boundary, which std::max turns into 0. Both lambdas move the
    // shared finder, so each sets its position first.
    const auto previous = [&](qsizetype at) {
        whole.setPosition(at);
        return whole.isAtBoundary() ? at : std::max<qsizetype>(whole.toPreviousBoundary(), 0);
    };
    // toNextBoundary looks strictly beyond the position, so a word's start yields that word's end.
    // A result of -1 means that the line's end has been reached.
    const auto next = [&](qsizetype at) {
        whole.setPosition(at);
        const qsizetype end = whole.toNextBoundary();
        return end < 0 ? line.size() : end;
    };
    for (qsizetype at = 0; at < line.size(); ++at) {
        // A position between the halves of a surrogate pair is no place between characters, so no
        // word is asked for there.
        if (line[at].isLowSurrogate()) continue;
        const WordSpan word = WordAround(model, at);
        ASSERT_EQ(word.start, previous(at)) << "at " << at;
        ASSERT_EQ(word.end, next(at)) << "at " << at;
    }
    // The starts of words: every boundary with a word's start after it.
    std::vector<qsizetype> starts;
    // The lambdas have left the finder somewhere in the line, so it goes back to the start before
    // the boundaries are collected.
    whole.toStart();
    for (qsizetype at = whole.position(); at >= 0; at = whole.toNextBoundary())
        if (whole.boundaryReasons() & QTextBoundaryFinder::StartOfItem) starts.push_back(at);
    // Starts at 1, as nothing lies before position 0.
    for (qsizetype at = 1; at < line.size(); ++at) {
        if (line[at].isLowSurrogate()) continue;
        // upper_bound finds the first start strictly after the position, so a word's own start
        // does not count as the next one. With none left, the answer is the line's end.
        const auto after = std::upper_bound(starts.begin(), starts.end(), at);
        ASSERT_EQ(WordStartAfter(model, at), after == starts.end() ? line.size() : *after)
            << "at " << at;
        // lower_bound finds the first start at or after the position, and the element before that
        // is the last one strictly before it. With starts at 0 and 6, position 6 gives 0 and
        // position 7 gives 6.
        const auto before = std::lower_bound(starts.begin(), starts.end(), at);
        ASSERT_EQ(WordStartBefore(model, at), before == starts.begin() ? 0 : *(before - 1))
            << "at " << at;
    }
}

}  // namespace
}  // namespace tavisk::forms
