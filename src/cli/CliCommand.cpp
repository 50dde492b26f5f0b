/*
 * Self-registering commands and the console helpers they share. Each CliCommand adds itself, on
 * construction, to a list kept in a function-local static, so registration does not depend on the
 * order in which statics are initialised. Standard output is buffered by out and written only by
 * finish when the command succeeded and no error message was shown, while err writes to stderr at
 * once. The prompter that installPrompter installs turns every message into a stderr line, answers
 * yes/no questions with the answer set by answerYes and records whether an error was shown.
 */
#include "CliCommand.h"
#include "platform/Prompter.h"
#include <QFileInfo>
#include <cstdio>

CliCommand::CliCommand(QString n, QString u, QString s, Run r)
    : name(std::move(n)), usage(std::move(u)), summary(std::move(s)), run(std::move(r))
{
    // Only the pointer is stored, so a registered command must outlive every use of the list.
    all().push_back(this);
}

std::vector<CliCommand *> &CliCommand::all()
{
    static std::vector<CliCommand *> list;
    return list;
}

namespace cli {

// Example: "3, 5,,7" gives [3, 5, 7]. Empty parts are skipped, so an empty text gives an empty
// list rather than nullopt; "0" or "x" prints the message and gives nullopt.
std::optional<QList<int>> parseIds(const QString &text)
{
    QList<int> ids;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok || id <= 0) {
            err(QStringLiteral("Nieprawidłowy numer zadania: %1").arg(part));
            return std::nullopt;
        }
        ids << id;
    }
    return ids;
}


namespace {

class StderrPrompter : public pyt::Prompter {
public:
    pyt::Button show(const pyt::Message &m) override
    {
        err(m.text);
        if (m.icon == pyt::Icon::Error)
            errorShown = true;
        // A question offering Yes gets the preset answer; any other message gets Ok if offered,
        // else Cancel.
        if (m.buttons & pyt::Yes)
            return yes ? pyt::Yes : pyt::No;
        return (m.buttons & pyt::Ok) ? pyt::Ok : pyt::Cancel;
    }
    // No input or file can be obtained without a user, so these always decline.
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override { return std::nullopt; }
    QString chooseFile(const pyt::FileDialog &) override { return {}; }

    bool yes = false;
    bool errorShown = false;
};

StderrPrompter &prompter()
{
    static StderrPrompter p;
    return p;
}

QByteArray &results()
{
    static QByteArray b;
    return b;
}

}

void out(const QString &text)
{
    results() += text.toUtf8();
}
int finish(int code)
{
    // Example: code 0 after an error message becomes 1 and the buffered output is dropped. The
    // buffer is cleared in every case.
    if (code == 0 && errorShown())
        code = 1;
    if (code == 0)
        fwrite(results().constData(), 1, size_t(results().size()), stdout);
    results().clear();
    return code;
}
void err(const QString &text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    fwrite(b.constData(), 1, size_t(b.size()), stderr);
}
QString takeOption(QStringList &args, const QString &name, const QString &def)
{
    const int i = args.indexOf(name);
    // An absent option, or one with no value after it, returns the default and leaves args
    // unchanged.
    if (i < 0 || i + 1 >= args.size())
        return def;
    const QString v = args.at(i + 1);
    args.remove(i, 2);
    return v;
}
bool takeFlag(QStringList &args, const QString &name)
{
    // Removes every occurrence, so a repeated flag counts once.
    return args.removeAll(name) > 0;
}

void installPrompter()
{
    pyt::Prompter::setCurrent(&prompter());
}
void answerYes(bool yes)
{
    prompter().yes = yes;
}
bool errorShown()
{
    return prompter().errorShown;
}

bool mayWrite(const QString &path, bool force)
{
    // Writing is allowed with --force or when nothing exists at the path.
    if (force || !QFileInfo::exists(path))
        return true;
    err(QStringLiteral("Plik %1 już istnieje i nie zostanie zastąpiony (aby go zastąpić, dodaj --force).").arg(path));
    return false;
}

}
