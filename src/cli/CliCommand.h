#pragma once
// Subcommands of pytalnik-cli. Each command file registers itself with a static CliCommand:
//
//   static CliCommand cmd{"rtf-text", "rtf-text FILE", "prints the plain text of an RTF file",
//                         [](const QStringList &args) { ...; return 0; }};
//
// args holds the words after the command name. Messages for people go to standard error, results
// to standard output, both as UTF-8.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct CliCommand {
    using Run = std::function<int(const QStringList &args)>;
    CliCommand(QString name, QString usage, QString summary, Run run);
    QString name, usage, summary;
    Run run;
    static std::vector<CliCommand *> &all();
};

// Small helpers shared by the commands.
namespace cli {
// Results for standard output, UTF-8, no newline added. They are held back until the command ends
// and written only when it succeeded: a failed command prints no half result.
void out(const QString &text);
void err(const QString &text);  // standard error, UTF-8, newline added
// Takes "--name value" from args (removing both words); returns def when absent.
QString takeOption(QStringList &args, const QString &name, const QString &def = {});
bool takeFlag(QStringList &args, const QString &name);

// The tool's prompter, installed by main for every command: each message goes to standard error,
// questions get No (Yes after answerYes(true), for commands that take --yes). An error message
// shown while a command runs is a failure whatever the command returned.
void installPrompter();
void answerYes(bool yes);
bool errorShown();
// The exit code of a command that returned code: 1 instead of 0 after an error message. Writes the
// results held back when the command succeeded.
int finish(int code);

// A command that writes a file never replaces one silently: an existing path is refused with a
// message unless the user gave --force. False when the command must stop.
bool mayWrite(const QString &path, bool force);
// Task IDs given as "1,2,3"; a bad one is said on standard error and gives nothing.
std::optional<QList<int>> parseIds(const QString &text);
}
