// rtf-text and rtf-copy: the rich-text reader and writer from the command line.
#include "CliCommand.h"
#include "platform/SaveWhole.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include "print/SplitCheck.h"
#include <QFile>

// The whole file is read into data. If the file cannot be opened, the message goes out, data is
// left untouched and false is returned. An empty file still gives true.
static bool readFile(const QString &path, QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        cli::err(QStringLiteral("Nie można otworzyć pliku: %1").arg(path));
        return false;
    }
    data = f.readAll();
    return true;
}

// The command takes exactly one argument. It exits with 2 on a usage error and 1 on an unreadable
// file.
static CliCommand rtfText{
    QStringLiteral("rtf-text"), QStringLiteral("rtf-text FILE"),
    QStringLiteral("wypisuje tekst (bez formatowania) pliku RTF"), [](const QStringList &args) {
        if (args.size() != 1) {
            cli::err(QStringLiteral("Użycie: pytalnik-cli rtf-text FILE"));
            return 2;
        }
        QByteArray data;
        if (!readFile(args[0], data))
            return 1;
        // The text comes straight from the raw bytes, without building a document.
        cli::out(rtf::plainText(data));
        return 0;
    }};

// The copy is a full round trip. The input is parsed into a document, then written out again.
static CliCommand rtfCopy{
    QStringLiteral("rtf-copy"), QStringLiteral("rtf-copy IN OUT [--force]"),
    QStringLiteral("czyta plik RTF i zapisuje go na nowo (istniejący OUT zastępuje tylko z --force)"), [](const QStringList &argsIn) {
        QStringList args = argsIn;
        const bool force = cli::takeFlag(args, QStringLiteral("--force"));
        if (args.size() != 2) {
            cli::err(QStringLiteral("Użycie: pytalnik-cli rtf-copy IN OUT [--force]"));
            return 2;
        }
        QByteArray data;
        // The input is read before the output is checked. Because of the short-circuit, an
        // unreadable input ends the command before any overwrite check.
        if (!readFile(args[0], data) || !cli::mayWrite(args[1], force))
            return 1;
        if (!pyt::saveWhole(args[1], rtf::write(rtf::read(data)))) {
            cli::err(QStringLiteral("Nie można zapisać pliku: %1").arg(args[1]));
            return 1;
        }
        return 0;
    }};

// split-check: the tasks of a written document that its PDF shows split between pages or columns.
static CliCommand splitCheck{
    QStringLiteral("split-check"), QStringLiteral("split-check PLIK.RTF PLIK.PDF"),
    QStringLiteral("wypisuje zadania dokumentu testu podzielone między strony lub kolumny w jego pliku PDF"),
    [](const QStringList &args) {
        // The RTF file comes first and its PDF second. Any other argument count is a usage error.
        if (args.size() != 2) {
            cli::err(QStringLiteral("Użycie: pytalnik-cli split-check PLIK.RTF PLIK.PDF"));
            return 2;
        }
        QByteArray data;
        if (!readFile(args[0], data))
            return 1;
        QString error;
        // On failure the PDF reader leaves no layout and puts its reason in error, which is
        // printed as it is.
        const auto pdf = pyt::print::readPdfLayout(args[1], &error);
        if (!pdf) {
            cli::err(error);
            return 1;
        }
        // The tasks of the parsed RTF document are matched against the page and column layout read
        // from the PDF.
        const pyt::print::SplitReport r = pyt::print::splitTasks(rtf::read(data), *pdf);
        const QString message = pyt::print::splitMessage(args[0], r);
        // A report that cannot be read goes to stderr with exit 1. Every other outcome exits with
        // 0.
        if (!r.readable()) {
            cli::err(message);
            return 1;
        }
        // An empty message means no task is split. The total number of tasks checked is then
        // stated instead.
        cli::out(message.isEmpty() ? QStringLiteral("%1: żadne z %2 zadań nie jest podzielone.\n").arg(args[0]).arg(r.tasks)
                                   : message + QLatin1Char('\n'));
        return 0;
    }};
