// pytalnik-cli: the program's rules without windows.
#include "CliCommand.h"
#include "fb/Error.h"
#include "platform/Prompter.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

static void help()
{
    QString t = QStringLiteral("Pytalnik %1 — narzędzie wiersza poleceń\n\n"
                               "Użycie: pytalnik-cli POLECENIE [ARGUMENTY]\n"
                               "        pytalnik-cli --version | --help\n\nPolecenia:\n")
                    .arg(QStringLiteral(PYTALNIK_VERSION));
    auto cmds = CliCommand::all();
    std::sort(cmds.begin(), cmds.end(), [](auto *a, auto *b) { return a->name < b->name; });
    for (auto *c : cmds)
        t += QStringLiteral("  %1\n      %2\n").arg(c->usage, c->summary);
    cli::out(t);
}

static int run(QStringList args)
{
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        help();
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
        // A command that stops with a message, or a database error it did not expect, ends here.
        try {
            return c->run(args);
        } catch (const pyt::UserError &e) {
            cli::err(e.text());
        } catch (const fb::Error &e) {
            cli::err(e.text());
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
