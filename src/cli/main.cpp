// pytalnik-cli: the program's rules without windows.
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/FData.h"
#include "fb/Error.h"
#include "platform/Prompter.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

static void help()
{
    QString t = QStringLiteral("Pytalnik %1 — narzędzie wiersza poleceń\n\n"
                               "Użycie: pytalnik-cli POLECENIE [ARGUMENTY]\n"
                               "        pytalnik-cli --version | --help\n\n"
                               "Polecenia otwierające bazę przyjmują też --server ADRES[:PORT] (BANK to wtedy ścieżka pliku "
                               "bazy na serwerze), --user NAZWA i --role ROLA; hasło ze zmiennej PYTALNIK_PASSWORD albo "
                               "ze standardowego wejścia, nigdy z wiersza poleceń.\n\nPolecenia:\n")
                    .arg(QStringLiteral(PYTALNIK_VERSION));
    auto cmds = CliCommand::all();
    std::sort(cmds.begin(), cmds.end(), [](auto *a, auto *b) { return a->name < b->name; });
    for (auto *c : cmds)
        t += QStringLiteral("  %1\n      %2\n").arg(c->usage, c->summary);
    cli::out(t);
}

// Text for a manual page: roff's escape character doubled, a line never starting with a control
// character, and a hyphen in options kept a hyphen.
static QString roff(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e")).replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

// The manual page pytalnik-cli.1, from the same table of commands as --help.
static void manual()
{
    QString t = QStringLiteral(".TH PYTALNIK\\-CLI 1 \"\" \"Pytalnik %1\" \"Polecenia użytkownika\"\n.nh\n.ad l\n"
                               ".SH NAZWA\npytalnik\\-cli \\- reguły programu Pytalnik bez okien\n"
                               ".SH SKŁADNIA\n.B pytalnik\\-cli\n.I POLECENIE\n[\\fIARGUMENTY\\fR]\n.br\n"
                               ".B pytalnik\\-cli\n\\-\\-version | \\-\\-help\n.br\n"
                               ".B pytalnik\\-cli\n.I POLECENIE\n\\-\\-help\n"
                               ".SH OPIS\nNarzędzie wiersza poleceń programu Pytalnik: te same reguły co w oknach programu, "
                               "dla skryptów i prac wsadowych. Wyniki trafiają na standardowe wyjście, komunikaty dla ludzi "
                               "na standardowe wyjście błędów, oba w UTF\\-8.\n.SH POLECENIA\n")
                    .arg(QStringLiteral(PYTALNIK_VERSION));
    auto cmds = CliCommand::all();
    std::sort(cmds.begin(), cmds.end(), [](auto *a, auto *b) { return a->name < b->name; });
    for (auto *c : cmds)
        t += QStringLiteral(".TP\n\\fB%1\\fR\n%2\n").arg(roff(c->usage), roff(c->summary));
    t += QStringLiteral(".SH KOD WYJŚCIA\n0 \\- polecenie wykonane; 1 \\- błąd (komunikat na standardowym wyjściu błędów, "
                        "bez częściowych wyników); 2 \\- nieznane polecenie lub złe argumenty.\n"
                        ".SH ZOBACZ TAKŻE\n.BR pytalnik (1)\n");
    cli::out(t);
}

// A refusal of the server in the program's words; any other database error as the server gave it.
static QString serverFailure(const fb::Error &e)
{
    switch (fb::failureOf(e)) {
    case fb::Failure::NoPermission:
        return QString::fromUtf8(pyt::bank::datamsg::kNoPermission);
    case fb::Failure::Locked:
        return QString::fromUtf8(pyt::bank::datamsg::kLocked);
    case fb::Failure::ConnectionLost:
        return QStringLiteral("Utracono połączenie z serwerem baz danych.");
    case fb::Failure::Other:
        break;
    }
    return e.text();
}

static int run(QStringList args)
{
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        help();
        return 0;
    }
    if (args.first() == QLatin1String("--man")) {
        manual();
        return 0;
    }
    if (args.first() == QLatin1String("--version")) {
        cli::out(QStringLiteral("pytalnik-cli %1\n").arg(QStringLiteral(PYTALNIK_VERSION)));
        return 0;
    }
    const QString name = args.takeFirst();
    for (auto *c : CliCommand::all()) {
        if (c->name != name)
            continue;
        if (args == QStringList{QStringLiteral("--help")} || args == QStringList{QStringLiteral("-h")}) {
            cli::out(QStringLiteral("Użycie: pytalnik-cli %1\n%2\n").arg(c->usage, c->summary));
            return 0;
        }
        // The login to a server bank is the same for every command that opens a bank.
        if (!cli::takeLogin(args))
            return 2;
        // A command that stops with a message, or a database error it did not expect, ends here.
        try {
            return c->run(args);
        } catch (const pyt::UserError &e) {
            cli::err(e.text());
        } catch (const fb::Error &e) {
            cli::err(serverFailure(e));
        }
        return 1;
    }
    cli::err(QStringLiteral("Nieznane polecenie: %1 (pytalnik-cli --help wypisuje listę poleceń)").arg(name));
    return 2;
}

int main(int argc, char **argv)
{
    // Text layout (pictures, documents) needs a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    cli::installPrompter();
    return cli::finish(run(app.arguments().mid(1)));
}
