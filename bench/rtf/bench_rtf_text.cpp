// Plain-text extraction speed over typical task RTF (what text search and similar-task search
// run over every task of a bank). Prints MB/s of RTF for the fast path and for the full reader.
//
//   bench_rtf_text [FILE.rtf ...]   (default: generated task texts in the RichEdit dialect)
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>

// A task as the editor saves it: a question of a few lines with Polish letters, some bold,
// a subscript, and short answer variants.
static QList<QByteArray> generatedTasks(int count)
{
    static const char *words[] = {"zadanie", "oblicz", "pole", "trójkąta", "prędkość", "źródło", "wartość",
                                  "równanie", "ciężar", "gęstość", "łódź", "jeżeli", "więc", "średnia", "x"};
    QRandomGenerator rng(7);
    QList<QByteArray> out;
    for (int t = 0; t < count; ++t) {
        rtf::Document d;
        rtf::CharFormat f = rtf::defaultTaskFormat();
        const int lines = 1 + int(rng.bounded(4));
        for (int l = 0; l < lines; ++l) {
            if (l)
                d.appendParagraph(f, {});
            const int n = 8 + int(rng.bounded(30));
            for (int w = 0; w < n; ++w) {
                rtf::CharFormat wf = f;
                const quint32 r = rng.bounded(20);
                wf.bold = r == 0;
                wf.offset = r == 1 ? -60 : 0;
                d.appendText(QString::fromUtf8(words[rng.bounded(15)]) + QLatin1Char(' '), wf);
            }
        }
        out << rtf::write(d);
    }
    return out;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<QByteArray> inputs;
    for (const QString &path : app.arguments().mid(1)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            inputs << f.readAll();
    }
    if (inputs.isEmpty())
        inputs = generatedTasks(2000);
    qint64 bytes = 0;
    for (const QByteArray &b : inputs)
        bytes += b.size();

    auto measure = [&](const char *name, auto &&fn) {
        qint64 total = 0, chars = 0;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 2000) {
            for (const QByteArray &b : inputs)
                chars += fn(b);
            total += bytes;
        }
        const double secs = timer.nsecsElapsed() / 1e9;
        std::printf("%-22s %8.1f MB/s  (%lld tasks, %.1f KB, %lld chars)\n", name, total / secs / 1e6,
                    static_cast<long long>(inputs.size()), bytes / 1024.0, static_cast<long long>(chars));
    };
    measure("rtf::plainText", [](const QByteArray &b) { return rtf::plainText(b).size(); });
    measure("read().plainText()", [](const QByteArray &b) { return rtf::read(b).plainText().size(); });
    return 0;
}
