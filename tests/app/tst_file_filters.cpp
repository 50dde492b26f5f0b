// Every filter the program gives a file dialog, read by Qt's own file dialog over a folder of
// sample files: each entry lists the files of its kind, whatever the case of their names.
#include "platform/FileFilters.h"
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace pyt;

namespace {

// One empty file per extension the filters name, in mixed letter cases, plus one with no
// extension; every row's expected list is drawn from these names.
const QStringList kSamples{"a.bmp", "B.BMP", "c.Jpg", "D.JPEG", "e.png", "f.GIF", "g.fdb", "H.FDB", "i.ptx",
                           "j.FBK", "k.txt", "L.TXT", "m.csv", "n.rtf", "O.RTF", "p.Schemat_testu", "bez_rozszerzenia"};
// Pairs of names that share an extension but differ in case.
const QStringList kFdb{"g.fdb", "H.FDB"}, kTxt{"k.txt", "L.TXT"}, kRtf{"n.rtf", "O.RTF"}, kBmp{"a.bmp", "B.BMP"},
    kJpeg{"c.Jpg", "D.JPEG"};

}

// Rows of entriesListTheirFiles record in m_checked each filter entry they cover;
// everyEntryChecked, run after them in declaration order, fails for any entry that no row checked.
class TstFileFilters : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QSet<QString> m_checked;  // "filter|entry" of every row

private Q_SLOTS:
    // Creates the sample files once for all rows; each QFile is closed when it leaves the loop
    // body.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const QString &name : kSamples) {
            QFile f(m_dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void entriesListTheirFiles_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("shown");
        const QStringList pictures = kBmp + kJpeg + QStringList{"e.png", "f.GIF"};
        // Entry 0 of the picture filter lists PNG and GIF files besides bitmaps and JPEGs.
        QTest::newRow("adding a picture offers every picture Qt reads") << filters::PictureAdd() << 0 << pictures;
        QTest::newRow("adding a picture: bitmaps") << filters::PictureAdd() << 1 << kBmp;
        QTest::newRow("adding a picture: JPEG, .jpg and .jpeg") << filters::PictureAdd() << 2 << kJpeg;
        // The last entry lists every sample, including the one without an extension.
        QTest::newRow("adding a picture: everything") << filters::PictureAdd() << 3 << kSamples;
        QTest::newRow("exporting a bitmap") << filters::PictureExportBitmap << 0 << kBmp;
        QTest::newRow("exporting a bitmap: everything") << filters::PictureExportBitmap << 1 << kSamples;
        QTest::newRow("exporting a JPEG") << filters::PictureExportJpeg << 0 << kJpeg;
        QTest::newRow("exporting a JPEG: everything") << filters::PictureExportJpeg << 1 << kSamples;
        QTest::newRow("opening a bank") << filters::BankOpen << 0 << kFdb;
        // The earlier-version entry of BankOpen lists only the .ptx file.
        QTest::newRow("opening a bank of earlier versions") << filters::BankOpen << 1 << QStringList{"i.ptx"};
        QTest::newRow("a new bank") << filters::BankNew << 0 << kFdb;
        QTest::newRow("the bank to back up") << filters::BackupSource << 0 << kFdb;
        QTest::newRow("the backup file") << filters::BackupFile << 0 << QStringList{"j.FBK"};
        QTest::newRow("the backup to restore") << filters::RestoreSource << 0 << QStringList{"j.FBK"};
        QTest::newRow("the restored bank") << filters::RestoreTarget << 0 << kFdb;
        QTest::newRow("an old bank to import") << filters::OldBankOpen << 0 << QStringList{"i.ptx"};
        QTest::newRow("the bank an old one becomes") << filters::OldBankSave << 0 << kFdb;
        QTest::newRow("the task import: text") << filters::TaskImport << 0 << kTxt;
        QTest::newRow("the task import: lists") << filters::TaskImport << 1 << QStringList{"m.csv"};
        QTest::newRow("the task import: everything") << filters::TaskImport << 2 << kSamples;
        QTest::newRow("a text document") << filters::TextDocument << 0 << kTxt;
        QTest::newRow("a Quizizz document") << filters::CsvDocument << 0 << QStringList{"m.csv"};
        QTest::newRow("statistics: text and lists") << filters::Statistics << 0 << kTxt + QStringList{"m.csv"};
        QTest::newRow("statistics: everything") << filters::Statistics << 1 << kSamples;
        QTest::newRow("an archived test") << filters::TestOpen << 0 << kTxt + QStringList{"m.csv", "p.Schemat_testu"};
        QTest::newRow("a complete test key") << filters::TestKey << 0 << QStringList{"p.Schemat_testu"};
        QTest::newRow("the test's keys: complete") << filters::TestKeys << 0 << QStringList{"p.Schemat_testu"};
        QTest::newRow("the test's keys: plain") << filters::TestKeys << 1 << kTxt;
        QTest::newRow("a document") << filters::RtfDocument << 0 << kRtf;
        QTest::newRow("an introduction file") << filters::RtfIntroduction << 0 << kRtf;
        QTest::newRow("an introduction file: everything") << filters::RtfIntroduction << 1 << kSamples;
    }
    // Opens Qt's own dialog on the sample folder, selects the row's entry and compares what the
    // dialog's model lists with the expected names.
    void entriesListTheirFiles()
    {
        QFETCH(QString, filter);
        QFETCH(int, entry);
        QFETCH(QStringList, shown);
        m_checked << filter + QLatin1Char('|') + QString::number(entry);
        QFileDialog dlg(nullptr, QStringLiteral("Pytalnik"), m_dir.path(), filter);
        // The non-native dialog is the one that splits the filter into entries and lists files
        // through its own QFileSystemModel child.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        // Fails the row before at() could run past the end of the entry list.
        QVERIFY(entry < dlg.nameFilters().size());
        dlg.selectNameFilter(dlg.nameFilters().at(entry));
        auto *model = dlg.findChild<QFileSystemModel *>();
        QVERIFY(model);
        auto listed = [&] {
            QStringList names;
            const QModelIndex root = model->index(m_dir.path());
            for (int r = 0; r < model->rowCount(root); ++r)
                names << model->fileName(model->index(r, 0, root));
            // Both lists are sorted ignoring case, so only the set of names is compared, not their
            // order.
            names.sort(Qt::CaseInsensitive);
            return names;
        };
        shown.sort(Qt::CaseInsensitive);
        // QTRY_COMPARE, since QFileSystemModel gathers the folder in the background and the rows
        // appear only after events are processed.
        QTRY_COMPARE(listed(), shown);
    }

    // Each filter has one entry per kind and every entry is checked above; a Windows-style filter
    // ("Bitmapa(*.BMP)|*.BMP|…") would be a single entry.
    void everyEntryChecked()
    {
        for (const QString &filter : filters::everyFilter()) {
            QFileDialog dlg(nullptr, QString(), m_dir.path(), filter);
            dlg.setOption(QFileDialog::DontUseNativeDialog);
            // A filter without '|' also keeps each "filter|entry" key in m_checked unambiguous.
            QVERIFY2(!filter.contains(QLatin1Char('|')), qPrintable(filter));
            // Entries are counted as Qt's dialog splits the filter, so a filter with more entries
            // than it has rows fails here.
            for (int e = 0; e < dlg.nameFilters().size(); ++e)
                QVERIFY2(m_checked.contains(filter + QLatin1Char('|') + QString::number(e)),
                         qPrintable(filter + QStringLiteral(", entry ") + QString::number(e)));
        }
    }
};

// QTEST_MAIN with widgets linked creates a QApplication, which QFileDialog needs.
QTEST_MAIN(TstFileFilters)
#include "tst_file_filters.moc"
