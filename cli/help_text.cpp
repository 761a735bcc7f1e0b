// SPDX-License-Identifier: MIT
#include "cli/help_text.h"

#include "licence_notice.h"

namespace tavisk {

// Holds the fixed texts of the command line: a short synopsis, the full help, and the version with
// its licence notice. Each function returns a view of a string literal, which lives as long as the
// program, so a caller may keep the view and nothing is allocated. The view's length is found by
// looking for the first NUL, so a NUL character put inside a text would cut it short there. The
// synopsis stands twice, here and at the head of the full help, and nothing in the code ties the
// two together: a changed option has to be written in both.
std::string_view UsageText() {
    // The compiler joins neighbouring literals with nothing between them, so each piece carries
    // its own "\n"; without it two lines of the synopsis would run together. The last piece ends
    // with one too, so the text closes its own line. The 28 spaces that open a continuation line
    // put its bracket under the first bracket of the line above: "Usage: " takes 7 columns,
    // "tavisk-lines " 13 and "sort    " 8. Options in one bracket are bundled short ones, so
    // [-nsuz] stands for -n, -s, -u and -z. The line for delete points to extract, so an option
    // added there is announced for both commands.
    return "Usage: tavisk-lines sort    [-c N[-M] | -f N[-M] [-t CHAR]] [--descending]\n"
           "                            [-nsuz] [-S SIZE] [-T DIR] [-o OUT] [-q] [FILE...]\n"
           "       tavisk-lines extract [-c N[-M] | -f N[-M] [-t CHAR]] [-m MODE] [-iz]\n"
           "                            [-o OUT] [-q] TEXT [FILE...]\n"
           "       tavisk-lines delete  (the options of extract) TEXT [FILE...]\n"
           "       tavisk-lines --help | --version\n";
}

// The text promises behaviour that other code decides, so the two have to be changed together.
// Exit statuses 1 and 2 belong to FileError and UsageError, the larger input that goes to a
// bounded buffer to InMemorySortLimit, and the lines answered when a pipe has nothing more to the
// pause in FilterReadInput. The examples follow from the rules above them: with -c 81 and an empty
// TEXT, a line of 80 half-width characters has an empty key and is dropped, while one of 81 has a
// key of one character, which an empty TEXT matches in the default mode, so it is kept.
std::string_view HelpText() {
    // In a raw literal line breaks, quotes and backslashes stand for themselves, so the printf
    // example shows its \n as two characters and the layout here is the layout printed. The text
    // starts right after the opening parenthesis, as a break there would print an empty first
    // line; that is why the first line looks shifted by 14 columns against those below it. The
    // literal ends at the first closing parenthesis directly followed by a double quote, so that
    // pair must not occur in the prose. The size of the view counts bytes, not characters: in
    // UTF-8, 東京 adds six.
    return R"(Usage: tavisk-lines sort    [-c N[-M] | -f N[-M] [-t CHAR]] [--descending]
                            [-nsuz] [-S SIZE] [-T DIR] [-o OUT] [-q] [FILE...]
       tavisk-lines extract [-c N[-M] | -f N[-M] [-t CHAR]] [-m MODE] [-iz]
                            [-o OUT] [-q] TEXT [FILE...]
       tavisk-lines delete  (the options of extract) TEXT [FILE...]
       tavisk-lines --help | --version

Sorts or filters the lines of a code page 932 (Shift-JIS), EUC-JP, UTF-8 or
UTF-16 text by the text from a column on, exactly as the Tavisk window's toolbar
does. The key of a line is its text from column N to its end; columns count the
bytes of the line's code page 932 form: a half-width character is one column, a
full-width character two. In any other encoding each character takes as many
columns as its code page 932 form has bytes; the seven characters that JIS and
code page 932 map differently (〜 ‖ − ¢ £ ¬ —) take two, as their code page 932
counterparts do, and any other character that code page 932 cannot hold takes
two when it is East Asian wide or fullwidth, else one; a column N inside a
two-column character starts the key at the character after it. A line shorter
than N columns has an empty key. With -c N-M or -f the key ends earlier
(below).

Commands:
  sort        sort the lines by key in Japanese order, ignoring case, width and
              hiragana/katakana; empty keys first (last with --descending);
              lines with equal keys come out in the same order as in the window,
              or in their input order when sorted in a bounded buffer (below)
  extract     keep only the lines whose key matches TEXT
  delete      delete the lines whose key matches TEXT

Options:
  -c, --column N[-M]  the key is columns N to M, both included (default 1, to
                    the end of the line; "N-" is to the end too); in a code page
                    932 text the bytes of those columns, so that a range may end
                    inside a full-width character, whose first byte is then kept
                    on its own; in UTF-8 the characters wholly inside those cells.
                    M before N is refused
  -f, --field N[-M] the key runs from the first character of field N to the end
                    of field M, the separators between them included (without M
                    to the end of the line); a line of fewer than N fields has an
                    empty key. Not with -c
  -t, --separator CHAR  fields end at every CHAR (default TAB), with no quoting
                    (with -f only)
      --descending  sort in descending order (sort only)
  -n, --numeric     sort by the number at the start of the key first: optional
                    blanks (space, tab, U+3000), an optional "-" or "－", digits
                    (0-9 or ０-９) and optionally "." or "．" and more digits; a key
                    without digits counts as 0; keys of equal numbers compare as
                    without -n (sort only)
  -s, --stable      lines with equal keys keep their input order, also with
                    --descending; without -s they come out as in the window
                    (sort only)
  -u, --unique      of the lines with equal keys, write only the first in the
                    input, at its sorted place (sort only)
  -S, --buffer-size SIZE  sort in a buffer of SIZE bytes (sort only): a number
                    with a unit K (the unit without one), M or G, or b for bytes;
                    the order is then that of -s
  -T, --temporary-directory DIR  where a sort in a bounded buffer keeps its
                    temporary files (sort only; default $TMPDIR, else /tmp)
  -m, --mode MODE   how a key matches TEXT (extract and delete only):
                      contains  TEXT occurs in the key (default; 含む)
                      prefix    the key begins with TEXT (前方一致)
                      suffix    the key ends with TEXT (後方一致)
                      exact     the key is TEXT (完全一致)
                      regex     TEXT is an ICU regular expression found in the
                            key; "^" and "$" stand at the key's start and end;
                            a bad one is refused with ICU's reason and offset
                    The comparison is exact: upper and lower case, full-width and
                    half-width differ. An empty key matches no TEXT; an empty TEXT
                    matches every non-empty key, except in exact mode.
  -i, --ignore-case  fold the key and TEXT before they are compared: NFKC, case
                    folding, katakana to hiragana ("apple" finds "ＡＰＰＬＥ",
                    "かな" finds "ｶﾅ" and "カナ"); with -m regex, ICU's
                    case-insensitive matching (extract and delete only)
  -z, --zero-terminated  records end at NUL, in and out, instead of at line
                    breaks (in UTF-16 at the NUL unit); --line-break does not
                    apply
      --encoding ENC  how FILE is read:
                      auto   by a byte-order mark (UTF-8, UTF-16LE, UTF-16BE);
                             else UTF-8 when all of FILE is valid UTF-8 and
                             some byte is not ASCII; else euc-jp when FILE is
                             valid EUC-JP and ICU's charset detector rates it
                             so above Shift-JIS; else cp932 (default); extract
                             and delete look at the first 64 KiB only
                      cp932     code page 932 (Shift-JIS)
                      euc-jp    EUC-JP
                      utf-8     UTF-8
                      utf-16le  UTF-16, little-endian
                      utf-16be  UTF-16, big-endian
                    A byte-order mark at the start of FILE is kept.
      --line-break BRK  where lines end:
                      auto   LF when FILE holds an LF and no CR, else CR LF
                             (default; extract and delete: in the first 64 KiB)
                      crlf   at CR LF; a lone CR or LF is part of its line
                      lf     at LF; a CR is part of its line
  -o, --output OUT  write the result to OUT instead of standard output (OUT "-"
                    is standard output); OUT is replaced only once the whole
                    result is written, and may be FILE itself
  -q, --quiet       show no progress line
  -h, --help        show this help
      --version     show the version

The result is written in the same encoding and with the same line break. A sort
moves whole lines and a filter keeps or drops whole lines: every byte of every
line in the result is the byte that was read, in any encoding. No byte is
written anew: a duplicate code of code page 932 keeps the bytes it has (where
the window, saving, writes each character's preferred form), and bytes that form
no character stay as they are. The one exception is the odd last byte of a
UTF-16 FILE, which only the end can hold: a sort that moves its line elsewhere
writes it as a UTF-16 unit (U+DC00 plus the byte), as the window does. Without
FILE, or with FILE "-", standard input is read. A text without a final line
break gives a result without one. Several FILEs are read as one text, in the
order given, each file's last line ending with the break as though it had one;
they must share their encoding and line break (a file of ASCII alone, or one
without a line break, agrees with any), else the first that differs is named
(exit 2). A UTF-16 FILE of an odd size, whose last byte is half a unit, may only
be the last; before another FILE it is named (exit 2).

sort reads FILE whole and sorts it in memory, when the memory that is available
holds it. With -S, or for a larger input (then in a buffer picked from the
available memory; a pipe once more than half of it has come), it sorts in a
bounded buffer: sorted runs are written to
temporary files in DIR, made side by side on the usable cores, and merged. Lines
with equal keys then keep their input order, in either direction, as with -s:
the window's order of equal keys needs every line in memory at once. Several
FILEs are joined in memory first, and with -S sorted in the order of -s. The temporary files are
made with mode 0600 and removed at once, so that none is left however the run
ends; a DIR that fills up ends the run with status 1 and the reason, and OUT is
left as it was.

extract and delete read it a block at a time and write
each kept line once it has ended, in fixed memory whatever the size of FILE;
the encoding and line break found in the first 64 KiB (or in all of a shorter
input) hold for the rest. When a pipe or terminal has nothing more to read for
now, the lines that have ended are answered at once, each with its line break
where OUT is seen as it is written: that break stays even when the input then
ends in a line without a break that is not kept. Several FILEs are read whole
and then filtered.

Options follow the command, before or after the operands, as in GNU tools:
short ones may be bundled ("-qc3"), a long one takes its value after "=" or as
the next argument and may be shortened to any unambiguous beginning ("--desc");
"--" ends the options.

TEXT is given in the encoding of the locale (LC_ALL, LC_CTYPE, LANG; UTF-8 under
the C locale) and may be empty. Put "--" before a TEXT that begins with "-". For
a code page 932 or EUC-JP FILE, each of the seven look-alikes in TEXT is
searched for as its code page counterpart, which the file holds: "〜" finds
"～" (81 60), "−" finds "－" (81 7C), and so ‖ ¢ £ ¬ — find ∥ ￠ ￡ ￢ ―. For a
code page 932 FILE, a TEXT with any other character that code page 932 cannot
hold is refused; the message names them, and the code page's look-alike where it
has one.

When standard error is a terminal and the input is larger than 50 MB, a progress
line is shown there, unless --quiet is given; under TERM=dumb it is written and
erased without escape codes.

When OUT is a regular file (or a link to one) or does not exist yet, the result
is first written to a hidden file ".NAME.XXXXXX" beside it (NAME is OUT's name),
which then replaces OUT and keeps OUT's owner where that may be given, then its
permissions with the setuid, setgid and sticky bits. A link to a file that is not
there yet creates that file, and the link stays. Ctrl-C, SIGTERM and
SIGHUP remove the hidden file, and OUT stays as it was. SIGKILL (kill -9) cannot
be caught: it, or a crash of the system, may leave the hidden file behind; OUT is
still as it was then, and the hidden file can be deleted. Any other OUT (a device
such as /dev/null, a FIFO, a socket) is written directly, as it stands;
/dev/stdout and /dev/fd/N write into the descriptor the shell opened.

Exit status: 0 done; 1 a file could not be read or written, or not enough memory
(then a file OUT is left as it was); 2 a bad command, option or value. An
interrupt ends the run with the signal's usual status (130 for Ctrl-C).

Examples:
  tavisk-lines sort -c 10 -o orders.txt orders.txt
  tavisk-lines extract -c 5 -m prefix 東京 orders.txt > tokyo.txt
  cat orders.txt | tavisk-lines extract -c 81 "" > longer-than-80-bytes.txt
  printf 'b\na\n' | tavisk-lines sort
  tavisk-lines sort -t, -f3-3 -n -s prices.csv
  tavisk-lines extract -m regex '^東京' -i orders-*.txt
)";
}

std::string_view VersionText() { return "tavisk-lines " TAVISK_VERSION "\n" TAVISK_LICENCE_NOTICE; }

}  // namespace tavisk
