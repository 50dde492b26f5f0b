#pragma once
// Subcommands of pytalnik-cli. Each command file registers itself with a static CliCommand:
//
//   static CliCommand cmd{"rtf-text", "rtf-text FILE", "prints the plain text of an RTF file",
//                         [](const QStringList &args) { ...; return 0; }};
//
// args holds the words after the command name. Messages for people go to standard error, results
// to standard output, both as UTF-8.
#include <QString>
#include <QStringList>
#include <functional>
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
void out(const QString &text);  // standard output, UTF-8, no newline added
void err(const QString &text);  // standard error, UTF-8, newline added
// Takes "--name value" from args (removing both words); returns def when absent.
QString takeOption(QStringList &args, const QString &name, const QString &def = {});
bool takeFlag(QStringList &args, const QString &name);
}
