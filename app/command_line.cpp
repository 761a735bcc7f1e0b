// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <QCommandLineParser>
#include <algorithm>
#include <array>

#include "licence_notice.h"

namespace tavisk {
namespace {

const char* const kUsage =
    "Usage: tavisk [FILE]\n"
    "       tavisk --help | --version\n";

// The options that every Qt program takes, which QApplication reads and removes; those
// that take a value take it as the next argument or after '='.
constexpr std::array kQtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger", "dialogs", "fontengine",
};
constexpr std::array kQtFlags = {"reverse", "widgetcount"};

void DescribeOwnOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Sorts, extracts or deletes the lines of a text file by the text from a byte column."));
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show the options and exit.")));
    parser.addOption(QCommandLineOption(QStringLiteral("version"),
                                        QStringLiteral("Show the version and exit.")));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The text file to open in the window."),
                                 QStringLiteral("[FILE]"));
}

void DescribeQtOptions(QCommandLineParser& parser) {
    for (const char* name : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// The argument as it was written that the parser knew no option for.
QString UnknownArgument(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--")) break;
        const QString bare = argument.section(u'=', 0, 0);
        if (bare == u'-' + name || bare == QLatin1String("--") + name) return bare;
    }
    return u'-' + name;
}

// Our long options take two dashes and Qt's one: -help or --platform is no option here,
// though the parser, which reads both with either, would take it.
std::optional<QString> MisspeltOption(const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--")) break;
        const QString bare = argument.section(u'=', 0, 0);
        const bool twoDashes = bare.startsWith(QLatin1String("--"));
        const QString name = bare.mid(twoDashes ? 2 : 1);
        if (!bare.startsWith(u'-') || name.size() < 2) continue;
        const bool ours = name == QLatin1String("help") || name == QLatin1String("version");
        const auto isQts = [&](const char* qt) { return name == QLatin1String(qt); };
        const bool qts =
            std::any_of(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), isQts) ||
            std::any_of(kQtFlags.begin(), kQtFlags.end(), isQts);
        if ((ours && !twoDashes) || (qts && twoDashes)) return bare;
    }
    return std::nullopt;
}

WindowCommandLine Refusal(const QString& message) {
    return {WindowCommandLine::Refuse, std::nullopt,
            QStringLiteral("tavisk: ") + message + u'\n' + QString::fromLatin1(kUsage)};
}

}  // namespace

WindowCommandLine ReadWindowCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are written with one dash (-platform), and so may ours be (-help).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    DescribeOwnOptions(parser);
    DescribeQtOptions(parser);
    if (const std::optional<QString> misspelt = MisspeltOption(arguments))
        return Refusal(QStringLiteral("unknown option '%1'").arg(*misspelt));
    const bool parsed = parser.parse(arguments);
    // Help and version answer whatever else the line holds, as tavisk-lines answers them.
    if (parser.isSet(QStringLiteral("help"))) {
        return {WindowCommandLine::ShowHelp, std::nullopt, parser.helpText()};
    }
    if (parser.isSet(QStringLiteral("version")))
        return {WindowCommandLine::ShowVersion, std::nullopt,
                QStringLiteral("tavisk " TAVISK_VERSION "\n" TAVISK_LICENCE_NOTICE)};
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return Refusal(QStringLiteral("unknown option '%1'")
                               .arg(UnknownArgument(arguments, unknown.front())));
        QString message = parser.errorText();  // a missing value, in Qt's words
        if (message.endsWith(u'.')) message.chop(1);
        if (!message.isEmpty()) message[0] = message[0].toLower();
        return Refusal(message);
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) return Refusal(QStringLiteral("give one FILE at most"));
    WindowCommandLine line;
    if (!files.isEmpty()) line.file = files.front();
    return line;
}

}  // namespace tavisk
