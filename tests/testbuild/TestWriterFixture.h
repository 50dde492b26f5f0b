#pragma once
// The key-file bank with what the documents need beside it: a six-variant type with 69 tasks,
// tasks with texts, groups of one and of three tasks with introductions and pictures, and a test
// writer host that gives a print schema and records the progress.
#include "KeyFilesFixture.h"
#include "testbuild/TestWriter.h"
#include <QBuffer>
#include <QImage>

namespace twtest {

using namespace pyt::testbuild;

inline QByteArray imageBytes(const char *format, QColor colour = Qt::red)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

struct Bank : kftest::Bank {
    void fillDocuments()
    {
        fill();
        addType(3, 6);
        for (int id = 2000; id < 2069; ++id)
            task(id, QStringLiteral("A"), 3, 1, 0, {}, {}, {});
        // Tasks with texts: 301 … 306, type 1 (four variants written one by one).
        for (int id = 301; id <= 306; ++id) {
            task(id, QStringLiteral("B"), 1, 1, 0, {}, {}, {});
            exec(QStringLiteral("update ZADANIA set PYTANIE = :P, W1 = :A, W2 = :B, W3 = :C, W4 = :D where ID = :ID"),
                 {{QStringLiteral("P"), kftest::rtfLines({QStringLiteral("Pytanie %1").arg(id)})},
                  {QStringLiteral("A"), kftest::rtfLines({QStringLiteral("odp A%1").arg(id)})},
                  {QStringLiteral("B"), kftest::rtfLines({QStringLiteral("odp B%1").arg(id)})},
                  {QStringLiteral("C"), kftest::rtfLines({QStringLiteral("odp C%1").arg(id)})},
                  {QStringLiteral("D"), kftest::rtfLines({QStringLiteral("odp D%1").arg(id)})},
                  {QStringLiteral("ID"), id}});
        }
        exec(QStringLiteral("insert into GRUPY (ID, NAZWA, WSTEP) values (1, 'Sama', :W)"),
             {{QStringLiteral("W"), kftest::rtfLines({QStringLiteral("Wstep grupy pojedynczej")})}});
        exec(QStringLiteral("insert into GRUPY (ID, NAZWA, WSTEP) values (2, 'Trójka', :W)"),
             {{QStringLiteral("W"), kftest::rtfLines({QStringLiteral("Wstep grupy trzech")})}});
        exec(QStringLiteral("update ZADANIA set NR_GRUPY = 1 where ID = 302"));
        exec(QStringLiteral("update ZADANIA set NR_GRUPY = 2 where ID in (304, 305, 306)"));
        exec(QStringLiteral("insert into BITMAPYGRUP (ID, NR_GRUPY, BITMAPA) values (1, 2, :B)"),
             {{QStringLiteral("B"), imageBytes("BMP")}});
        exec(QStringLiteral("insert into BITMAPY (ID, NR_ZADANIA, BITMAPA) values (1, 303, :B)"),
             {{QStringLiteral("B"), imageBytes("JPEG", Qt::blue)}});
    }
};

// The host of a run: the schema of the open schema window (none: nullopt), the progress seen.
struct Host : TestWriterHost {
    std::optional<pyt::print::UstawieniaWydruku> schema = pyt::print::UstawieniaWydruku{};
    int stopAfterDocuments = -1;  // "Przerwij" once this many documents are done
    int done = 0;
    int stored = 0;
    QStringList labels;
    QString caption;
    QStringList opened;
    CurrentTest *test = nullptr;
    std::optional<pyt::print::UstawieniaWydruku> printSchema() override { return schema; }
    void storeTaskRow() override { ++stored; }
    void startDocument(const QString &label, int) override { labels << label; }
    void documentDone() override
    {
        if (++done == stopAfterDocuments && test)
            test->PrzerwijPostep = true;
    }
    void testWritten(const QString &file) override { caption = QStringLiteral("Bieżący test: ") + file; }
    void openDocument(const QString &path) override { opened << path; }
};

inline QString noInicjuj(const QString &) { return {}; }

}
