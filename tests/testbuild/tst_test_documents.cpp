// The documents of the versions as built before saving: the heading by the "^p" rule, groups of one
// and of three tasks with their introductions and pictures, the teacher's key marks and the
// interleave entries, the variants in each version's order, JPEG kept, a group open at the end
// closed.
#include "TestWriterFixture.h"
#include "testbuild/TestDocuments.h"

using namespace twtest;

// Builds version documents with TestDocuments and checks their plain text, character formats and
// pictures. Each slot makes its own CurrentTest through makeTest, and all of them share the bank
// that fillDocuments fills.
class TstTestDocuments : public QObject {
    Q_OBJECT
    Bank bank;

    // The fixed seed 2026 makes the interleave and keys repeat from run to run.
    // InicjujPrzeplot_i_Klucz comes after the seed and before any build, which the slots rely on.
    std::unique_ptr<CurrentTest> makeTest(const QList<int> &ids)
    {
        auto test = std::make_unique<CurrentTest>(bank.source());
        bank.addTo(*test, ids);
        test->versions().setZiarno(2026);
        test->versions().InicjujPrzeplot_i_Klucz();
        return test;
    }
    // plainText separates paragraphs with CRLF, whereas raw text() uses a lone CR, as pictures()
    // shows.
    static QStringList paragraphs(const rtf::Document &d) { return d.plainText().split(QStringLiteral("\r\n")); }

private Q_SLOTS:
    void initTestCase()
    {
        bank.create();
        bank.fillDocuments();
    }
    void cleanupTestCase() { bank.close(); }

    void heading_data();
    void heading();
    void groups();
    void keysAndInterleave();
    void pictures();
};

void TstTestDocuments::heading_data()
{
    // j is the version index passed to build: -1 is the teacher's key document, and 0 and 1 give
    // "Wersja 1" and "Wersja 2".
    QTest::addColumn<int>("j");
    QTest::addColumn<bool>("author");
    QTest::addColumn<QStringList>("start");
    QTest::newRow("pupil, version 1") << 0 << false << QStringList{"", "", "Wersja 1"};
    QTest::newRow("pupil, version 2") << 1 << false << QStringList{"", "", "Wersja 2"};
    QTest::newRow("teacher's key document") << -1 << true << QStringList{"Wersja 1 - klucz Pytalnik."};
    QTest::newRow("teacher, version 1") << 0 << true << QStringList{"Wersja 1"};
}

void TstTestDocuments::heading()
{
    QFETCH(int, j);
    QFETCH(bool, author);
    QFETCH(QStringList, start);
    pyt::ScriptedPrompter prompter;
    auto test = makeTest({301, 303});
    pyt::print::UstawieniaWydruku s;
    // Each ^p becomes an empty paragraph in a pupil's document, hence two empty lines before
    // "Wersja 1". The teacher's rows start straight with the heading.
    s.TEKSTWER = QStringLiteral("^p^pWersja ");
    // The checks below show how these values are read. Size 14 is stored as 28, in RTF half
    // points, and 0x0000FF comes out as pure red, so the low byte is the red channel.
    s.E = {QStringLiteral("Arial"), 14, 1, 0x0000FF};
    TestWriterOptions o;
    o.SpinAutorskich = 1;
    TestWriterHost host;
    TestDocuments docs(*test, bank.source(), s, o, host);
    const auto d = docs.build(j, author);
    QVERIFY(d);
    QCOMPARE(paragraphs(*d).mid(0, start.size()), start);
    // Reads the format at the heading's own text, the last expected paragraph, rather than at the
    // empty paragraphs in front of it.
    const int at = int(d->plainText().indexOf(start.last()));
    const rtf::CharFormat f = d->formatAt(at);
    QCOMPARE(f.size, 28);
    QVERIFY(f.bold);
    QCOMPARE(f.color, QColor(0xFF, 0, 0));
}

void TstTestDocuments::groups()
{
    // 302 alone in its group: introduction, no lines; 304–306 together: lines around them; the
    // group of three at the end is closed too.
    pyt::ScriptedPrompter prompter;
    auto test = makeTest({301, 302, 303, 304, 305, 306});
    pyt::print::UstawieniaWydruku s;
    TestWriterOptions o;
    TestWriterHost host;
    TestDocuments docs(*test, bank.source(), s, o, host);
    const auto d = docs.build(0, false);
    QVERIFY(d);
    const QString t = d->plainText();
    QCOMPARE(t.count(QStringLiteral("Wstep grupy pojedynczej")), 1);
    QVERIFY(!t.contains(QStringLiteral("z grupy Sama")));
    QCOMPARE(t.count(QStringLiteral(" **Początek zadań z grupy Trójka** ")), 1);
    QCOMPARE(t.count(QStringLiteral(" **Koniec zadań z grupy Trójka **")), 1);
    QVERIFY(t.indexOf(QStringLiteral("Wstep grupy pojedynczej")) < t.indexOf(QStringLiteral("Pytanie 302")));
    QVERIFY(t.indexOf(QStringLiteral("Początek zadań z grupy Trójka")) < t.indexOf(QStringLiteral("Wstep grupy trzech")));
    const qsizetype end = t.indexOf(QStringLiteral("Koniec zadań z grupy Trójka"));
    for (int id : {304, 305, 306})
        QVERIFY(t.indexOf(QStringLiteral("Pytanie %1").arg(id)) < end);
    // The group's picture follows its introduction, before its first task.
    const QString raw = d->text();
    // PictureChar marks the picture's place in the raw text. The search starts at the three-task
    // group's introduction, so it finds that group's picture.
    const qsizetype pic = raw.indexOf(QChar(rtf::PictureChar), raw.indexOf(QStringLiteral("Wstep grupy trzech")));
    QVERIFY(pic > 0 && pic < raw.indexOf(QStringLiteral("Pytanie 304")));
    // Offset 3 past " **" is the "K" of the closing line, whose colour must be black.
    QCOMPARE(d->formatAt(int(raw.indexOf(QStringLiteral(" **Koniec")) + 3)).color, QColor(Qt::black));
}

void TstTestDocuments::keysAndInterleave()
{
    pyt::ScriptedPrompter prompter;
    auto test = makeTest({301, 303, 304, 306});
    TestVersions &tv = test->versions();
    // Shuffling the answers makes KluczzMieszanego differ from the stored Klucze, so the two
    // branches of the key check below really differ.
    tv.buttonMieszaj();
    QVERIFY(tv.CzyPomieszanoOdpowiedzi());
    pyt::print::UstawieniaWydruku s;
    TestWriterOptions o;
    o.SpinAutorskich = 3;
    TestWriterHost host;
    TestDocuments docs(*test, bank.source(), s, o, host);
    for (int j = -1; j < 3; ++j) {
        const auto d = docs.build(j, true);
        QVERIFY(d);
        const QString t = d->plainText();
        for (int pos = 1; pos <= 4; ++pos) {
            // Only versions with j ≥ 1 go through the interleave. The key document and version 1
            // keep the grid order, so position equals row there.
            const int row = j >= 1 ? tv.przeplot(pos, j) : pos;
            const int id = test->idNumber(row);
            // The key document takes the stored key at index pos-1, while the versions ask for the
            // shuffled key with a 1-based version j+1. For j = 0, pos 2 and id 303 the mark reads
            // like "B<*303>  2".
            const QString key = j < 0 ? tv.Klucze().value(pos - 1) : tv.KluczzMieszanego(pos, j + 1);
            QString mark = key + QStringLiteral("<*%1>  %2").arg(id).arg(pos);
            if (j > 0)
                mark += QStringLiteral(" [%1]").arg(tv.przeplot(pos, j));
            QVERIFY2(t.contains(mark + QLatin1Char(' ')), qPrintable(QStringLiteral("%1 in version %2").arg(mark).arg(j)));
            // The variants in this version's order: slot 1 shows the stored variant it names.
            const int w = j < 0 ? 1 : tv.OryginalnyWariant(pos, j + 1, 1);
            const QString first = QStringLiteral("Aodp %1%2").arg(QChar(u'A' + w - 1)).arg(id);
            QVERIFY2(t.contains(first), qPrintable(first));
        }
    }
    // A pupil's document: no key marks, no interleave entries.
    const auto pupil = docs.build(1, false);
    QVERIFY(!pupil->plainText().contains(QStringLiteral("<*")));
    QVERIFY(!pupil->plainText().contains(QStringLiteral(" [")));
}

void TstTestDocuments::pictures()
{
    pyt::ScriptedPrompter prompter;
    auto test = makeTest({303});
    pyt::print::UstawieniaWydruku s;
    TestWriterOptions o;
    TestWriterHost host;
    TestDocuments docs(*test, bank.source(), s, o, host);
    const auto d = docs.build(0, false);
    const QString raw = d->text();
    const qsizetype at = raw.indexOf(QChar(rtf::PictureChar));
    // The task's picture comes after its last answer, "odp D303".
    QVERIFY(at > raw.indexOf(QStringLiteral("odp D303")));
    const rtf::Picture *p = d->pictureAt(int(at));
    QVERIFY(p);
    QCOMPARE(p->kind, rtf::Picture::Jpeg);
    QCOMPARE(p->width, 8);
    QCOMPARE(p->height, 6);
    // 0xFF 0xD8 is the JPEG start-of-image marker, so the picture's bytes are embedded as they
    // are, with no conversion.
    QVERIFY(p->data.startsWith("\xFF\xD8"));
    // Two empty lines follow it.
    QCOMPARE(raw.mid(at + 1, 3), QStringLiteral("\r\r\r"));
    // BMP bytes become a Dib picture of the same 8 by 6 size, while bytes that are no image give
    // null.
    const auto bmp = pictureOfBlob(imageBytes("BMP"));
    QVERIFY(bmp && bmp->kind == rtf::Picture::Dib && bmp->width == 8 && bmp->height == 6);
    QVERIFY(!pictureOfBlob(QByteArray("nie obrazek")));
}

QTEST_GUILESS_MAIN(TstTestDocuments)
#include "tst_test_documents.moc"
