// The spell check's core: the library's wrapper on a fixture dictionary in two encodings, the
// dictionaries found, words and their positions, the speller with its personal words and
// suggestions, and the real Polish dictionary.
#include "SpellFixture.h"
#include "TestSupport.h"
#include "platform/Ansi.h"
#include "quality/Speller.h"
#include <QSignalSpy>
#include <QtTest>

using namespace pyt::quality;

class TstSpell : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};

    // Returns the path of a subfolder inside the per-test temporary folder; nothing is created on
    // disk here.
    QString folder(const QString &sub) const { return m_dir.filePath(sub); }
    // Builds the fixture dictionary named fx for one encoding, each encoding in its own subfolder.
    // The files are written only on the first call, and later calls reuse them, so one test may
    // ask for the same fixture several times.
    SpellDictionary fixture(const QString &encoding)
    {
        const QString f = folder(encoding);
        if (!QFile::exists(f + QStringLiteral("/fx.dic")))
            spelltest::writeDictionary(f, QStringLiteral("fx"), encoding);
        return {QStringLiteral("fx"), f + QStringLiteral("/fx.dic"), f + QStringLiteral("/fx.aff")};
    }

    // Points at the system Hunspell location, so the tests that use it skip or fail when the files
    // are absent.
    static SpellDictionary realPolishDictionary()
    {
        return {QStringLiteral("pl_PL"), QStringLiteral("/usr/share/hunspell/pl_PL.dic"),
                QStringLiteral("/usr/share/hunspell/pl_PL.aff")};
    }

private Q_SLOTS:
    // Maps dictionary encoding names to code pages. Case and the dash are ignored in ISO names,
    // and "microsoft-cp" and "windows-" both take their number. A name with no known mapping falls
    // back to 1250, as the unlisted ISO8859-10, "windows-xx" and TIS620-2533 rows show.
    void encodingNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("codePage");
        QTest::newRow("utf8") << "UTF-8" << 65001;
        QTest::newRow("utf8 short") << "utf8" << 65001;
        QTest::newRow("iso dash") << "ISO-8859-2" << 28592;
        QTest::newRow("iso hunspell") << "ISO8859-2" << 28592;
        QTest::newRow("iso 9") << "iso8859-9" << 28599;
        QTest::newRow("iso 13") << "ISO8859-13" << 28603;
        QTest::newRow("iso 15") << "ISO-8859-15" << 28605;
        QTest::newRow("iso 10 unlisted") << "ISO8859-10" << 1250;
        QTest::newRow("koi8-u") << "KOI8-U" << 20866;
        QTest::newRow("microsoft") << "microsoft-cp1251" << 1251;
        QTest::newRow("windows") << "windows-1257" << 1257;
        QTest::newRow("windows no number") << "windows-xx" << 1250;
        QTest::newRow("other") << "TIS620-2533" << 1250;
    }
    void encodingNames()
    {
        QFETCH(QString, name);
        QFETCH(int, codePage);
        QCOMPARE(int(codePageOfEncoding(name)), codePage);
    }

    // Whether a dictionary's encoding has a converter: a name none knows is not taken for the
    // system code page it falls back to.
    void encodingSupport_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("supported");
        QTest::newRow("ISO 8859-2") << "ISO8859-2" << true;
        QTest::newRow("UTF-8") << "UTF-8" << true;
        QTest::newRow("the system code page") << "windows-1250" << true;
        QTest::newRow("another Windows code page") << "microsoft-cp1251" << true;
        QTest::newRow("a name no converter knows") << "X-NIEZNANE" << false;
    }
    void encodingSupport()
    {
        QFETCH(QString, set);
        QFETCH(bool, supported);
        // Each data row gets its own folder, named from the hash of the set, so the aff and dic
        // files of one row never overwrite another's.
        const QString base = folder(QStringLiteral("set-") + QString::number(qHash(set)));
        QDir().mkpath(base);
        QFile aff(base + QStringLiteral("/xx.aff")), dic(base + QStringLiteral("/xx.dic"));
        QVERIFY(aff.open(QIODevice::WriteOnly) && dic.open(QIODevice::WriteOnly));
        // A one-line affix file holding only the SET line, so the declared encoding is the only
        // thing that differs between rows.
        aff.write("SET " + set.toLatin1() + "\n");
        dic.write("2\nkot\npies\n");
        aff.close();
        dic.close();
        THunspell h;
        h.LoadDictionary(dic.fileName(), aff.fileName());
        QCOMPARE(h.EncodingSupported(), supported);
        QVERIFY(h.IsSpeltCorrectly(QStringLiteral("kot")));  // ASCII words are read either way
    }

    // One table over both encodings: the library gets each word in the dictionary's own bytes.
    void words_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("known");
        // The same ten words are checked against the ISO8859-2 and the UTF-8 fixture. Row names
        // carry the encoding, so they stay unique across both passes.
        for (const QString enc : {QStringLiteral("ISO8859-2"), QStringLiteral("UTF-8")}) {
            const auto row = [&](const char *w, bool known) {
                QTest::addRow("%s %s", qPrintable(enc), w) << enc << QString::fromUtf8(w) << known;
            };
            row("kot", true);
            row("koty", true);  // the affix rule
            row("Źródło", true);
            row("ŻÓŁW", true);
            row("książka", true);
            row("wartość", true);
            row("kto", false);
            row("wartośc", false);
            row("zrodlo", false);
            row("kotx", false);
        }
    }
    void words()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, word);
        QFETCH(bool, known);
        THunspell h;
        // Only the dic path is given, and the matching aff file is found from it, as
        // dictionaryProperties checks through AffixFileName.
        h.LoadDictionary(fixture(encoding).dic);
        QCOMPARE(h.IsSpeltCorrectly(word), known);
        // The same word, passed as bytes in the system code page, must get the same answer as the
        // QString form.
        QCOMPARE(h.IsSpeltCorrectly(pyt::toAnsi(word)), known);
    }

    void dictionaryProperties_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<bool>("raisesForNino");
        QTest::newRow("iso") << "ISO8859-2" << 28592 << true;
        QTest::newRow("utf8") << "UTF-8" << 65001 << false;
    }
    void dictionaryProperties()
    {
        QFETCH(QString, encoding);
        QFETCH(int, codePage);
        QFETCH(bool, raisesForNino);
        THunspell h;
        // Before any dictionary is loaded, both the raw handle and a spelling check raise
        // EHunspellError with the fixed text checked below.
        QVERIFY_THROWS_EXCEPTION(EHunspellError, h.Handle());
        try {
            h.IsSpeltCorrectly(QStringLiteral("kot"));
            QFAIL("no error without a dictionary");
        } catch (const EHunspellError &e) {
            QCOMPARE(e.text(), QStringLiteral("Operation requires a dictionary to be loaded first"));
        }
        const SpellDictionary d = fixture(encoding);
        h.LoadDictionary(d.dic);
        QCOMPARE(h.AffixFileName(), d.aff);
        QCOMPARE(int(h.CodePage()), codePage);
        // Neither fixture encoding (28592 or 65001) counts as the native code page here.
        QVERIFY(!h.HasNativeCodePage());
        // "kto" suggests "kot" first.
        QCOMPARE(h.GetSuggestions(QStringLiteral("kto")).value(0), QStringLiteral("kot"));
        QCOMPARE(h.GetSuggestions(QStringLiteral("wartośc")).value(0), QStringLiteral("wartość"));
        // Adding and removing.
        QVERIFY(!h.IsSpeltCorrectly(QStringLiteral("Pytalnik")));
        h.AddCustomWord(QStringLiteral("Pytalnik"));
        QVERIFY(h.IsSpeltCorrectly(QStringLiteral("Pytalnik")));
        QVERIFY(h.RemoveCustomWord(QStringLiteral("Pytalnik")));
        QVERIFY(!h.IsSpeltCorrectly(QStringLiteral("Pytalnik")));
        // A character the dictionary's code page lacks.
        QCOMPARE(h.HasIncompatibleChar(QStringLiteral("niño")), raisesForNino);
        // On the ISO row AddCustomWord throws, so the lines after it in the try block are skipped.
        // On the UTF-8 row no exception is raised, and the word must then be known.
        try {
            h.AddCustomWord(QStringLiteral("niño"));
            QVERIFY(!raisesForNino);
            QVERIFY(h.IsSpeltCorrectly(QStringLiteral("niño")));
        } catch (const EHunspellError &e) {
            QVERIFY(raisesForNino);
            QCOMPARE(e.text(), QStringLiteral("Invalid word: 'niño' contains characters that cannot be represented in "
                                              "the loaded dictionary's codepage"));
        }
        // Checking never approximates: "kót" is not "kot"; suggestions may.
        QVERIFY(!h.IsSpeltCorrectly(QStringLiteral("kõt")));
    }

    void wordsAndPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<int>>("starts");
        // The starts are QString offsets. In "Ala ma kota!!!" the words begin at 0, 4 and 7, and
        // the trailing punctuation is not part of any word.
        QTest::newRow("trailing punctuation") << "Ala ma kota!!!" << QStringList{"Ala", "ma", "kota"} << QList<int>{0, 4, 7};
        QTest::newRow("only punctuation") << " ...?! " << QStringList{} << QList<int>{};
        QTest::newRow("letters and digits") << "x2y 10" << QStringList{"x2y", "10"} << QList<int>{0, 4};
        QTest::newRow("hyphen") << "a-bc" << QStringList{"a", "bc"} << QList<int>{0, 2};
        // The é ends the word, although the Polish letters in the next row belong to their words.
        QTest::newRow("foreign accent") << "café" << QStringList{"caf"} << QList<int>{0};
        // The dash at offset 6 and the apostrophe at offset 11 split the text: Źródło covers
        // offsets 0 to 5, żółw covers 7 to 10, and s is at 12.
        QTest::newRow("polish") << "Źródło—żółw's" << QStringList{"Źródło", "żółw", "s"} << QList<int>{0, 7, 12};
        // The apostrophe at offset 1 splits d from Art, and the two newlines at 5 and 6 put kot at
        // 7.
        QTest::newRow("apostrophe and lines") << "d'Art\n\nkot" << QStringList{"d", "Art", "kot"} << QList<int>{0, 2, 7};
    }
    void wordsAndPositions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(QList<int>, starts);
        QStringList gotWords;
        QList<int> gotStarts;
        for (const WordSpan &w : wordsOf(text)) {
            // Each span is cut back out of the original text, so a wrong start or length shows up
            // as a wrong word.
            gotWords << text.mid(w.start, w.length);
            gotStarts << w.start;
        }
        QCOMPARE(gotWords, words);
        QCOMPARE(gotStarts, starts);
    }

    void wordListsIgnoreCase()
    {
        SpellRunLists l;
        // The second insert differs only in case and is dropped. The first spelling, "Kot", is
        // kept, and words() comes back sorted.
        l.SlowaIgnorowane.insertUnique(QStringLiteral("Kot"));
        l.SlowaIgnorowane.insertUnique(QStringLiteral("kot"));
        l.SlowaIgnorowane.insertUnique(QStringLiteral("Ala"));
        QCOMPARE(l.SlowaIgnorowane.words(), (QStringList{"Ala", "Kot"}));
        QVERIFY(l.SlowaIgnorowane.contains(QStringLiteral("KOT")));
        // SlowaZamieniane and Zamienniki are filled in step, so the first replaced word pairs with
        // the first replacement. replacementOf matches without regard to case and gives a null
        // string for a word not in the list.
        l.SlowaZamieniane.append(QStringLiteral("Wartośc"));
        l.Zamienniki << QStringLiteral("wartość");
        QCOMPARE(l.replacementOf(QStringLiteral("wartośC")), QStringLiteral("wartość"));
        QVERIFY(l.replacementOf(QStringLiteral("kot")).isNull());
    }

    // Only readable pairs are dictionaries; the first folder holding a name wins; sorted.
    void dictionariesFound()
    {
        const QString a = folder(QStringLiteral("dicts-a")), b = folder(QStringLiteral("dicts-b"));
        QVERIFY(spelltest::writeDictionary(a, QStringLiteral("pl_PL"), QStringLiteral("UTF-8")));
        QVERIFY(spelltest::writeDictionary(b, QStringLiteral("pl_PL"), QStringLiteral("ISO8859-2")));
        QVERIFY(spelltest::writeDictionary(b, QStringLiteral("de_DE"), QStringLiteral("ISO8859-2")));
        // The cs_CZ pair is written with the last argument false and must not be listed.
        QVERIFY(spelltest::writeDictionary(b, QStringLiteral("cs_CZ"), QStringLiteral("ISO8859-2"), false));
        // The search path holds three folders in order; the last one does not exist and must
        // simply yield nothing.
        qputenv("PYTALNIK_SPELL_PATH", (a + QDir::listSeparator() + b + QDir::listSeparator() + folder("none")).toUtf8());
        const QList<SpellDictionary> all = listDictionaries();
        // The variable is cleared at once, so no later test sees these folders.
        qunsetenv("PYTALNIK_SPELL_PATH");
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].name, QStringLiteral("de_DE"));
        QCOMPARE(all[1].name, QStringLiteral("pl_PL"));
        // pl_PL exists in both folders, and the copy from the first folder in the path is the one
        // kept.
        QCOMPARE(all[1].dic, a + QStringLiteral("/pl_PL.dic"));
        // The default is pl_PL when it is listed, otherwise the first dictionary (de_DE here), and
        // an empty name for an empty list.
        QCOMPARE(defaultDictionaryName(all), QStringLiteral("pl_PL"));
        QCOMPARE(defaultDictionaryName(all.mid(0, 1)), QStringLiteral("de_DE"));
        QVERIFY(defaultDictionaryName({}).isEmpty());
    }

    // Personal words: written as UTF-8 with CR LF, a Windows-1250 file read right, added words
    // known to the next speller and to the suggestions' handle.
    void personalWords()
    {
        // The file name itself holds non-ASCII letters, so the path must survive the conversion
        // too.
        const QString file = folder(QStringLiteral("personal/pl_PL_DodaneDoSłownika.txt"));
        QDir().mkpath(QFileInfo(file).path());
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file is seeded in the system code page with CR LF line ends, the form an older
            // list is read in.
            f.write(pyt::toAnsi(QStringLiteral("Gżegżółka\r\nŚwiętokrzyskie\r\n")));
        }
        {
            Speller s;
            s.load(fixture(QStringLiteral("ISO8859-2")));
            s.setPersonalFile(file);
            QCOMPARE(s.addedWords().words(), (QStringList{"Gżegżółka", "Świętokrzyskie"}));
            // A personal word spelt with a capital first letter also accepts its lower-case form.
            QVERIFY(s.isKnown(QStringLiteral("gżegżółka")));
            QVERIFY(!s.isKnown(QStringLiteral("Pytalnika")));
            s.addWord(QStringLiteral("Pytalnika"));
            QVERIFY(s.isKnown(QStringLiteral("Pytalnika")));
            QVERIFY_THROWS_EXCEPTION(EHunspellError, s.addWord(QStringLiteral("niño")));
            QVERIFY(s.addedWords().contains(QStringLiteral("niño")));  // stays in the list
            // The suggestions' handle learnt the word too: "Pytalnik" now suggests it.
            QSignalSpy ready(&s, &Speller::suggestionsReady);
            // The same word is asked for twice, yet only one suggestionsReady signal comes, as the
            // count below shows.
            s.requestSuggestions({QStringLiteral("Pytalnikx"), QStringLiteral("Pytalnikx")});
            QVERIFY(ready.wait(5000));
            QCOMPARE(ready.size(), 1);
            // The second signal argument is the suggestion list. Pytalnika, added above, must come
            // first for Pytalnikx.
            QCOMPARE(ready[0][1].toStringList().value(0), QStringLiteral("Pytalnika"));
            // The answer is then kept, so suggestions() returns it without another request.
            QCOMPARE(s.suggestions(QStringLiteral("Pytalnikx"))->value(0), QStringLiteral("Pytalnika"));
            // The saved file holds all four words in UTF-8, niño included. The speller rejected
            // niño, but it stayed in the added list.
            QVERIFY(s.savePersonalWords());
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("Gżegżółka\r\nŚwiętokrzyskie\r\nPytalnika\r\nniño\r\n"));
        // A second speller, on the UTF-8 fixture, reads back the UTF-8 file that the first one
        // wrote.
        Speller again;
        again.load(fixture(QStringLiteral("UTF-8")));
        again.setPersonalFile(file);
        QVERIFY(again.isKnown(QStringLiteral("Pytalnika")));
        // Known and personal words are dropped, and each unknown word appears once, in the order
        // it first occurs.
        QCOMPARE(again.unknownWords(QStringLiteral("Ala ma kto, kto? Pytalnika kotx")), (QStringList{"kto", "kotx"}));
    }

    void loadsInBackground()
    {
        Speller s;
        QSignalSpy loaded(&s, &Speller::loaded);
        s.loadInBackground(fixture(QStringLiteral("ISO8859-2")));
        // isLoading is already true when loadInBackground returns, before the loaded signal comes.
        QVERIFY(s.isLoading());
        QVERIFY(loaded.wait(5000));
        QVERIFY(s.isLoaded());
        QVERIFY(!s.isKnown(QStringLiteral("kto")));
    }

    // A dictionary chosen while another one loads: the later one is used, and once it is there
    // nothing is loading any more, even while the replaced one still reads its large files (the
    // check window waits for the loading to end).
    void aLaterLoadWins()
    {
        const SpellDictionary polish = realPolishDictionary();
        if (!QFile::exists(polish.dic))
            QSKIP("hunspell-pl is not installed");  // realPolish fails for it in CI
        Speller s;
        QSignalSpy loaded(&s, &Speller::loaded);
        s.loadInBackground(polish);
        // ensureLoaded asks for the small fixture while the large Polish dictionary is still
        // loading in the background.
        s.ensureLoaded(fixture(QStringLiteral("UTF-8")));
        QVERIFY(s.isLoading());
        QVERIFY(loaded.wait(20000));
        QVERIFY(!s.isLoading());
        QCOMPARE(s.dictionary(), fixture(QStringLiteral("UTF-8")));
        // The Polish load, once it ends, must neither emit loaded again nor replace the current
        // dictionary.
        QVERIFY(!loaded.wait(2000));  // the replaced load ends unheeded
        QCOMPARE(s.dictionary(), fixture(QStringLiteral("UTF-8")));
        QVERIFY(!s.isLoading());
    }

    // The real Polish dictionary; CI installs it and must have it.
    void realPolish()
    {
        const SpellDictionary d = realPolishDictionary();
        if (!QFile::exists(d.dic) || !QFile::exists(d.aff)) {
            // Under CI a missing dictionary fails the test; elsewhere it is only skipped.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL("hunspell-pl is not installed");
            QSKIP("hunspell-pl is not installed");
        }
        Speller s;
        s.load(d);
        QCOMPARE(s.hunspell()->EncodingName(), QStringLiteral("ISO8859-2"));
        QCOMPARE(int(s.hunspell()->CodePage()), 28592);
        // Only the misspelt word is reported; the other two words of the sentence pass.
        QCOMPARE(s.unknownWords(QStringLiteral("Oblicz wartośc wyrażenia")), QStringList{"wartośc"});
        QVERIFY(s.suggestionsNow(QStringLiteral("wartośc")).contains(QStringLiteral("wartość")));
        for (const QString w : {QStringLiteral("źródło"), QStringLiteral("Żółw"), QStringLiteral("książka"),
                                QStringLiteral("ŹRÓDŁO")})
            QVERIFY2(s.isKnown(w), qPrintable(w));
    }
};

// The spell tests need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstSpell)
#include "tst_spell.moc"
