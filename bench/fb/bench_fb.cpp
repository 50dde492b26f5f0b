// The Firebird layer's own costs: inserts with bound parameters in one transaction, and a fetch of
// every row, on a fresh embedded database (in /dev/shm when there is one).
//   bench_fb [ROWS]
#include "fb/Firebird.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 20000;
    // When /dev/shm is writable, the directory is made from that template; otherwise an empty
    // template gives Qt's default temporary location.
    QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/bench-fb-XXXXXX") : QString());
    fb::Attachment att;
    att.create({dir.filePath(QStringLiteral("b.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("x")});
    att.executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(50) CHARACTER SET WIN1250, "
                                        "LATWOSC NUMERIC(9,2), DANE BLOB)"));
    // One transaction serves both the inserts and the select.
    fb::Transaction tr(att);
    QElapsedTimer t;
    t.start();
    {
        // The statement is prepared once, and its four parameters are bound again for each row;
        // LATWOSC cycles through 0.00 to 0.99.
        fb::Statement ins(tr, QStringLiteral("insert into T values (:ID, :NAZWA, :LATWOSC, :DANE)"));
        const QByteArray blob(200, 'x');
        for (int i = 1; i <= rows; ++i) {
            ins.set(QStringLiteral("ID"), i);
            ins.set(QStringLiteral("NAZWA"), QStringLiteral("Zadanie nr %1 – żółć").arg(i));
            ins.set(QStringLiteral("LATWOSC"), i % 100 / 100.0);
            ins.set(QStringLiteral("DANE"), blob);
            ins.execute();
        }
        // commitRetaining keeps the transaction usable for the select, and its cost falls inside
        // the insert time.
        tr.commitRetaining();
    }
    // restart() returns the insert time and restarts the timer for the fetch.
    const qint64 insertMs = t.restart();
    qint64 chars = 0;
    {
        fb::Statement sel(tr, QStringLiteral("select ID, NAZWA, LATWOSC, DANE from T"));
        sel.execute();
        while (sel.next())
            chars += sel.value(1).toString().size() + (sel.blobId(3).null ? 0 : 1);
    }
    const qint64 fetchMs = t.elapsed();
    printf("%d inserts (4 parameters, one a 200-byte BLOB): %lld ms (%.0f rows/s)\n", rows, insertMs,
           rows * 1000.0 / qMax<qint64>(1, insertMs));
    printf("fetch of %d rows (BLOB ids only): %lld ms (%lld characters read)\n", rows, fetchMs, chars);
    return 0;
}
