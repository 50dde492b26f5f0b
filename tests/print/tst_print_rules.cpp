// Rules of print settings: style codes, colours, ORIENT bits, margins turned with the page, the
// row round trip with the columns carried unchanged, and the line split of the renderer.
#include "print/PrintSettings.h"
#include "print/TaskRenderer.h"
#include <QtTest>

using namespace pyt::print;

class TestPrintRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Style codes are bit sets: 1 is bold, 2 is italic and 4 is underline. Each code must survive
    // the round trip through FontStyle and back.
    void styleCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::newRow("0") << 0 << false << false << false;
        QTest::newRow("1") << 1 << true << false << false;
        QTest::newRow("2") << 2 << false << true << false;
        QTest::newRow("3") << 3 << true << true << false;
        QTest::newRow("4") << 4 << false << false << true;
        QTest::newRow("5 bold underline") << 5 << true << false << true;
        QTest::newRow("6 italic underline") << 6 << false << true << true;
        QTest::newRow("7 all") << 7 << true << true << true;
    }
    void styleCodes()
    {
        QFETCH(int, code);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        const FontStyle s = IntToFontSt(code);
        QCOMPARE(s, (FontStyle{bold, italic, underline}));
        QCOMPARE(FontStToInt(s), code);
    }

    // Windows colours are stored as 0x00BBGGRR, so 0x0000FF reads as red and the bytes turn around
    // on the way back. spacingFactor gives half a line per index step.
    void colours()
    {
        QCOMPARE(colorFromWin(0x0000FF), QColor(255, 0, 0));
        QCOMPARE(colorFromWin(0x008000), QColor(0, 128, 0));
        QCOMPARE(colorFromWin(0xFF0000), QColor(0, 0, 255));
        QCOMPARE(colorToWin(QColor(0x12, 0x34, 0x56)), qint64(0x563412));
        QCOMPARE(mmToPoints(20), 57);
        QCOMPARE(mmToPoints(7), 20);  // 19.95
        QCOMPARE(spacingFactor(0), 0.0);
        QCOMPARE(spacingFactor(3), 1.5);
        QCOMPARE(spacingFactor(4), 2.0);
    }

    // ORIENT 39 sets four flags at once. Clearing OrientDots leaves 7, so OrientDots is the 32
    // bit, and setting it again gives back exactly 39.
    void orient39()
    {
        UstawieniaWydruku u = UstawieniaWydruku::fromRecord({{"ORIENT", 39}});
        QVERIFY(u.a5());
        QVERIFY(u.landscape());
        QVERIFY(u.schemasBeforeTypes());
        QVERIFY(u.dots());
        QCOMPARE(u.dot(), QStringLiteral("."));
        u.setOrientBit(OrientDots, false);
        QCOMPARE(u.ORIENT, 7);
        u.setOrientBit(OrientDots, true);
        QCOMPARE(u.ORIENT, 39);
    }

    // Turning to landscape rotates the margins. The top becomes the left, the bottom becomes the
    // right, the right becomes the top and the left becomes the bottom: 10, 20, 30, 40 become 30,
    // 40, 20, 10. Turning back restores them. Only the orientation bit changes, so 64 and
    // OrientDots stay.
    void marginsTurnWithThePage()
    {
        UstawieniaWydruku u;
        u.LMARG = 10; u.RMARG = 20; u.TMARG = 30; u.BMARG = 40;
        u.ORIENT = 64 | OrientDots;  // an unknown bit stays
        u.setLandscape(true);
        QVERIFY(u.landscape());
        QCOMPARE(QList<int>({u.LMARG, u.RMARG, u.TMARG, u.BMARG}), QList<int>({30, 40, 20, 10}));
        u.setLandscape(true);  // no turn when nothing changes
        QCOMPARE(QList<int>({u.LMARG, u.RMARG, u.TMARG, u.BMARG}), QList<int>({30, 40, 20, 10}));
        u.setLandscape(false);
        QCOMPARE(QList<int>({u.LMARG, u.RMARG, u.TMARG, u.BMARG}), QList<int>({10, 20, 30, 40}));
        QCOMPARE(u.ORIENT, 64 | OrientDots);
    }

    // Each column except ID must come back with the same text. A null USTAW3 must stay null, and
    // ORIENT with the uninterpreted 128 bit must survive a second read. FNST 5 is bold plus
    // underline, and AUTORFONT 150 gives a multiplier of 1.5.
    void rowRoundTripCarriesUninterpretedColumns()
    {
        QVariantMap row{{"ID", 3}, {"NAZWA", "Egzamin"}, {"FNN", "Times New Roman"}, {"FNSI", 12}, {"FNST", 5},
                        {"FNCO", 0x008000}, {"DYSTPW", 2}, {"DYSTWW", 1}, {"DYSTPP", 4}, {"INDB", 5}, {"INDI", 2},
                        {"USTAW1", 20}, {"USTAW2", 77}, {"USTAW3", QVariant()}, {"PLIKWSTEP", "/x/wstep.rtf"},
                        {"PLIKNSTR", "/x/n.rtf"}, {"PLIKNKOL", "kol"}, {"TEKSTWER", "Wersja "}, {"ORIENT", 32 | 128},
                        {"LMARG", 15}, {"RMARG", 16}, {"TMARG", 17}, {"BMARG", 18}, {"LCOL", 2}, {"ODSTEP", 3},
                        {"AUTOWORD", 1}, {"AUTORFONT", 150}, {"AUTORPUSTAKOL", 1}, {"LINIEROZDZIEL", 1},
                        {"NIEZAWIJAC", 1}, {"DRUKSCHEMAT", 1}};
        const UstawieniaWydruku u = UstawieniaWydruku::fromRecord(row);
        QCOMPARE(u.N, (Tczcionka{"Times New Roman", 12, 5, 0x008000}));
        QCOMPARE(u.N.style(), (FontStyle{true, false, true}));
        QCOMPARE(u.multiplier(), 1.5);
        const QVariantMap back = u.toRecord();
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (it.key() == QLatin1String("ID"))
                continue;
            QVERIFY2(back.contains(it.key()), qPrintable(it.key()));
            if (it.value().isNull())
                QVERIFY2(back[it.key()].isNull(), qPrintable(it.key()));
            else
                QCOMPARE(back[it.key()].toString(), it.value().toString());
        }
        QCOMPARE(UstawieniaWydruku::fromRecord(back).ORIENT, 32 | 128);
        // Every column of the table but ID is written.
        QCOMPARE(back.size(), schemaColumns().size() - 1);
    }

    // An unset slot falls back to Arial at 10 pt. An empty name also gives Arial. 14 pt × 1.5 = 21
    // pt, which is 42 half-points.
    void unsetSlot()
    {
        const Tczcionka unset;
        QCOMPARE(unset.fontName(), QStringLiteral("Arial"));
        QCOMPARE(unset.pointSize(), 10);
        const rtf::CharFormat f = slotFormat({"", 14, 0, 0}, true, 1.5);
        QCOMPARE(f.font, QStringLiteral("Arial"));
        QCOMPARE(f.size, 42);  // 21 pt
    }

    // koma1W moves the text before the first CR into line and leaves in text what follows it. line
    // is overwritten even for empty input, so "stare" never survives.
    void koma1W_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("rest");
        QTest::newRow("no CR") << "Ala ma kota" << "Ala ma kota" << "";
        QTest::newRow("CR in the middle") << "Ala\r\nma\r\nkota" << "Ala" << "ma\r\nkota";
        QTest::newRow("CR second-to-last") << "Ala\r\n" << "Ala" << "\r\n";
        QTest::newRow("CR last") << "Ala\r" << "Ala" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void koma1W()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, rest);
        QString line = QStringLiteral("stare");
        pyt::print::koma1W(text, line);
        QCOMPARE(line, first);
        QCOMPARE(text, rest);
    }

    // A non-positive count gives an empty string. UsunZnakiCR removes the CR and LF characters,
    // which also merges the three paragraphs into one.
    void spacjeAndCarriageReturns()
    {
        QCOMPARE(spacje(0), QString());
        QCOMPARE(spacje(-3), QString());
        QCOMPARE(spacje(3), QStringLiteral("   "));
        rtf::Document d;
        d.appendText(QStringLiteral("a\r\nb\r\nc"), rtf::defaultTaskFormat());
        UsunZnakiCR(d);
        QCOMPARE(d.text(), QStringLiteral("abc"));
        QCOMPARE(d.paragraphs().size(), 1);
    }

    // WklejRTF replaces the 3 characters at position 4 with the parsed RTF and returns where the
    // insert ends: 4 + 2 = 6. The inserted text keeps the RTF's own formats, bold and \fs24 as 24
    // half-points, while the text after it keeps its own.
    void wklejRtfReplacesTheSelection()
    {
        rtf::Document d;
        d.appendText(QStringLiteral("Ala XXX kota"), rtf::defaultTaskFormat());
        const int end = WklejRTF(d, 4, 3, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\\b ma\\b0}");
        QCOMPARE(d.text(), QStringLiteral("Ala ma kota"));
        QCOMPARE(end, 6);
        QVERIFY(d.formatAt(4).bold);
        QCOMPARE(d.formatAt(4).size, 24);
        QVERIFY(!d.formatAt(7).bold);
    }
};

QTEST_GUILESS_MAIN(TestPrintRules)
#include "tst_print_rules.moc"
