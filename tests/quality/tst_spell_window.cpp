// The spell check in the task editor, offscreen, on an embedded bank with the fixture dictionary:
// the run over a task's question and variants, the buttons, the write-back, the dictionary
// choice and the personal words.
#include "../tasks/ModalDriver.h"
#include "SpellFixture.h"
#include "TestSupport.h"
#include "SpellTasks.h"
#include "import/statstop.h"
#include "platform/SettingsStore.h"
#include "quality/FmMojeSpellChk.h"
#include "quality/SpellDictionaries.h"
#include "quality/SpellSettings.h"
#include "rtf/Reader.h"
#include "rtf/TextDocumentBridge.h"
#include "tasks/FBaza.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextLayout>

using namespace pyt;
using namespace pyt::bank;
using histtest::ModalDriver;

namespace {
// The closing notice shown after each completed spell-check run.
const QString kDone = QStringLiteral("Zakończono sprawdzanie pisowni.");
// The question asked when a run has changed the current task.
const QString kSave = QStringLiteral("Zmiany bieżącego zadania nie zapisane. Czy chcesz zapisać?");

// The words of a text field drawn with the spell-check underline.
QStringList markedWords(QTextEdit *e)
{
    QStringList out;
    // The underline lives in each block layout's extra formats, not in the document's own
    // character formats, so the marks are read from there.
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                out << b.text().mid(r.start, r.length);
    return out;
}

QString plainOf(const QVariant &v)
{
    // A null field gives the marker "<null>", so a null value and an empty text compare
    // differently.
    return v.isNull() ? QStringLiteral("<null>") : rtf::plainText(v.toByteArray()).trimmed();
}
}

class TstSpellWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    BankSession m_session;
    std::unique_ptr<TFrData> m_data;
    QString m_dicts;

    // Opens the task editor on the given task ID. Each test leaves the editor to cleanup, which
    // closes it.
    TFrmBaza *editorOn(int id)
    {
        TFrmBaza *e = TFrmBaza::open(*m_data);
        e->PokazZadanie(id);
        return e;
    }
    void closeEditor()
    {
        // The QPointer becomes null once the editor is deleted, and the editor is awaited until
        // then. Tests that run after this one can then open a new editor.
        QPointer<TFrmBaza> e(TFrmBaza::current());
        if (!e)
            return;
        e->close();
        QTRY_VERIFY(!e);
    }
    QVariant stored(int id, const QString &field)
    {
        // The field name and the ID are pasted into the SQL text as they are, so only names from
        // the tests may be passed.
        fb::Statement st(m_data->database().transaction(), QStringLiteral("SELECT %1 FROM ZADANIA WHERE ID = %2").arg(field).arg(id));
        st.execute();
        // A missing row gives a null QVariant, which plainOf shows as "<null>".
        return st.next() ? st.value(0) : QVariant();
    }
    // A stop of the run: the word shown, and the text the view holds then.
    struct Stop {
        // word is the label's text and selected is the view's selection at that stop. text is the
        // whole plain text, which lets a test see a replacement made earlier.
        QString word, selected, text;
    };
    static Stop at(TFrmSpellChk *w)
    {
        return {w->LabelNieZnam->text(), w->RichEdit1->textCursor().selectedText(), w->RichEdit1->toPlainText()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        datatest::isolate(m_dir);
        m_dicts = m_dir.filePath(QStringLiteral("dicts"));
        QVERIFY(spelltest::writeDictionary(m_dicts, QStringLiteral("pl_PL"), QStringLiteral("ISO8859-2")));
        QVERIFY(spelltest::writeDictionary(m_dicts, QStringLiteral("de_DE"), QStringLiteral("UTF-8")));
        qputenv("PYTALNIK_SPELL_PATH", m_dicts.toUtf8());
        m_data = std::make_unique<TFrData>(m_session);
        QVERIFY(datatest::createBank(*m_data, m_dir.filePath(QStringLiteral("spell.FDB"))));
        m_session.BankPrivileges = QStringLiteral("SIUD");
        spelltest::addSpellTasks(*m_data);
        // Task 4 holds the same unknown word in three cases, so laterWordsPass can show that one
        // decision covers the other forms.
        spelltest::addTask(*m_data, 4, {QStringLiteral("Xyz ma pies."), QStringLiteral("xyz"), QStringLiteral("XYZ")});
        // Empty lines, a long paragraph that the view wraps, words before and after.
        spelltest::addTask(*m_data, 5, {QStringLiteral("Ala\n\n\nma qwe pies pies pies pies pies pies pies pies pies pies pies "
                                                       "pies pies pies pies pies pies pies pies asd kot\n\nzxc."),
                                        QStringLiteral("pies")});
        // Task 7 repeats "kto" in the question and has it once more in W2, for the
        // replace-everywhere run.
        spelltest::addTask(*m_data, 7, {QStringLiteral("Ala ma kto, kto?"), QStringLiteral("pies"), QStringLiteral("wartośc kto")});
        {
            // Task 6 is inserted directly, with a bold "kto" between plain runs, so the write-back
            // can be checked for keeping the format.
            rtf::Document doc;
            rtf::CharFormat plain = rtf::defaultTaskFormat(), bold = plain;
            bold.bold = true;
            doc.appendText(QStringLiteral("Ala ma "), plain);
            doc.appendText(QStringLiteral("kto"), bold);
            doc.appendText(QStringLiteral(" i pies."), plain);
            fb::Statement st(m_data->database().transaction(),
                             QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, NR_AUTORA, NR_DZIALU, KLUCZ, PYTANIE, W1, POZIOM, "
                                            "STANDARD, WAGA, PRZEST_WAR, DATA) VALUES (6, 1, 1, 1, 'A', :P, :W, 1, 1, 1, 0, "
                                            "'2024-03-07')"));
            st.set(QStringLiteral("P"), rtf::write(doc));
            st.set(QStringLiteral("W"), spelltest::rtfOf(QStringLiteral("pies")));
            st.execute();
        }
        spelltest::addTask(*m_data, 8, {QStringLiteral("Qazwsx ma pies."), QStringLiteral("pies")});
        // PLOG gets one row for every update of ZADANIA, with PUSTE 1 when the question was stored
        // as null. writeBackKeepsFormat counts these rows.
        m_data->database().execute({QStringLiteral("CREATE TABLE PLOG (ID INTEGER, PUSTE INTEGER)")});
        // The new table is committed first, so the trigger that inserts into it can be created.
        m_data->database().commitRetaining();
        m_data->database().execute({QStringLiteral("CREATE TRIGGER PLOG_T FOR ZADANIA AFTER UPDATE AS BEGIN "
                                                   "INSERT INTO PLOG VALUES (NEW.ID, IIF(NEW.PYTANIE IS NULL, 1, 0)); END")});
        m_data->database().commitRetaining();
        // The bank is opened only after every fixture row and the trigger exist.
        QVERIFY(m_data->OtworzBazy());
    }

    void cleanup()
    {
        // Each test starts with no editor open, no stored dictionary name and the original search
        // path, whatever the previous test changed.
        closeEditor();
        SettingsStore::remove(QStringLiteral("LangDictFile"), SettingsStore::spellSection());
        qputenv("PYTALNIK_SPELL_PATH", m_dicts.toUtf8());
    }

    // The window as designed.
    void controls()
    {
        ScriptedPrompter p;
        TFrmBaza *e = editorOn(1);
        // PrzygotujSpellChk only builds the window and fills it, without starting a run.
        QVERIFY(e->PrzygotujSpellChk());
        TFrmSpellChk *w = e->spellWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Sprawdzanie pisowni"));
        const QList<QPair<QAbstractButton *, QString>> buttons{
            {w->ButIgnorujRaz, "Ignoruj raz"}, {w->ButIgnorujWszedzie, "Ignoruj wszędzie"}, {w->ButZamien, "Zamień raz"},
            {w->ButZamWszedzie, "Zamień wszędzie"}, {w->ButDodajSlowo, "Dodaj słowo"}, {w->ButEdycjaSlownika, "Edytuj"},
            {w->ButZamknij, "Zakończ"}};
        for (const auto &[b, caption] : buttons)
            QCOMPARE(b->text(), caption);
        QCOMPARE(w->Label1->text(), QStringLiteral("Nie ma słowniku:"));
        QCOMPARE(w->Label2->text(), QStringLiteral("Zamień na:"));
        QCOMPARE(w->Label3->text(), QStringLiteral("Sugestie zamiany:"));
        QCOMPARE(w->Label4->text(), QStringLiteral("Wybór słownika"));
        QCOMPARE(w->CheckAutoPuste->text(), QStringLiteral("Automatycznie usuwaj wielokrotne spacje i końcowe wiersze"));
        // The two fixture dictionaries in the search path are listed, and pl_PL is chosen when no
        // name is stored.
        QCOMPARE(w->ComboJezyk->count(), 2);
        QCOMPARE(w->ComboJezyk->currentText(), QStringLiteral("pl_PL"));
        QCOMPARE(p.texts().join(" | "), QStringList(QStringList()).join(" | "));
    }

    // No question: W1 and W3 are checked, W2 (null) is never shown.
    void nullQuestion()
    {
        ScriptedPrompter p;
        ModalDriver d;
        QList<Stop> stops;
        // Two handlers are queued; each one handles one showing of the modal window, in order.
        for (int i = 0; i < 2; ++i)
            d.on<TFrmSpellChk>([&](TFrmSpellChk *w) {
                stops << at(w);
                w->ButIgnorujRaz->click();
            });
        editorOn(3)->ToolSpellCheck->trigger();
        QCOMPARE(stops.size(), 2);
        QCOMPARE(stops[0].word, QStringLiteral("kto"));
        QCOMPARE(stops[0].selected, QStringLiteral("kto"));
        // Task 3's first stop is in W1, whose whole text the view holds at that moment.
        QCOMPARE(stops[0].text, QStringLiteral("Kot kto"));
        QCOMPARE(stops[1].word, QStringLiteral("xyz"));
        QCOMPARE(stops[1].text, QStringLiteral("zadanie xyz."));
        QCOMPARE(p.texts().join(" | "), QStringList(QStringList{kDone}).join(" | "));
        // An empty list means no modal window appeared beyond the handled ones.
        QCOMPARE(d.unexpected, QStringList());
    }

    // "Zamień wszędzie" in the question: the later one there and the one in W2 change without a
    // stop, and the changes are taken without the save question.
    void replaceEverywhere()
    {
        ScriptedPrompter p;
        ModalDriver d;
        QStringList words;
        // First stop: "kto" in the question is replaced everywhere with "kot". The second "kto" in
        // the question and the one in W2 then change without a stop.
        d.on<TFrmSpellChk>([&](TFrmSpellChk *w) {
            words << w->LabelNieZnam->text();
            w->EditSugestia->setText(QStringLiteral("kot"));
            w->ButZamWszedzie->click();
        });
        // Second stop: "wartośc" in W2, ignored once, so it stays as it is.
        d.on<TFrmSpellChk>([&](TFrmSpellChk *w) {
            words << w->LabelNieZnam->text();
            w->ButIgnorujRaz->click();
        });
        editorOn(7)->ToolSpellCheck->trigger();
        QCOMPARE(words, (QStringList{"kto", "wartośc"}));
        // Only the closing notice is shown. The replace-everywhere changes are stored without the
        // save question.
        QCOMPARE(p.texts().join(" | "), kDone);
        QCOMPARE(plainOf(stored(7, "PYTANIE")), QStringLiteral("Ala ma kot, kot?"));
        QCOMPARE(plainOf(stored(7, "W2")), QStringLiteral("wartośc kot"));
        QCOMPARE(plainOf(stored(7, "W1")), QStringLiteral("pies"));
    }

    // "Zakończ" on the question: no variant is shown, the closing message still is.
    void stopOnQuestion()
    {
        ScriptedPrompter p;
        ModalDriver d;
        int shown = 0;
        d.on<TFrmSpellChk>([&](TFrmSpellChk *w) {
            ++shown;
            w->ButZamknij->click();
        });
        TFrmBaza *e = editorOn(2);
        e->ToolSpellCheck->trigger();
        QCOMPARE(shown, 1);
        QCOMPARE(p.texts().join(" | "), QStringList(QStringList{kDone}).join(" | "));
        // Zakończ leaves SkonczylSpellChk false, and the question's text is not stored.
        QVERIFY(!e->spellWindow()->SkonczylSpellChk);
        QCOMPARE(plainOf(stored(2, "PYTANIE")), QStringLiteral("Ala ma kto, kto?"));
    }

    // After "Ignoruj wszędzie" or "Dodaj słowo" on "Xyz", "xyz" and "XYZ" later pass.
    void laterWordsPass_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("ignore everywhere") << "ButIgnorujWszedzie";
        QTest::newRow("add word") << "ButDodajSlowo";
    }
    void laterWordsPass()
    {
        QFETCH(QString, button);
        ScriptedPrompter p;
        ModalDriver d;
        QStringList words;
        d.on<TFrmSpellChk>([&](TFrmSpellChk *w) {
            words << w->LabelNieZnam->text();
            // The button is found by its object name, so the buttons must keep these names.
            w->findChild<QPushButton *>(button)->click();
        });
        editorOn(4)->ToolSpellCheck->trigger();
        // Only "Xyz" in the question stops the run; "xyz" and "XYZ" in the variants then pass
        // without a stop.
        QCOMPARE(words, QStringList{"Xyz"});
        QCOMPARE(p.texts().join(" | "), QStringList(QStringList{kDone}).join(" | "));
        QCOMPARE(d.unexpected, QStringList());
    }

    // Empty lines and a wrapped paragraph at 150 %: each stop selects exactly its word, and a
    // replacement changes exactly that word.
    void positionsUnderWrapping()
    {
        ScriptedPrompter p;
        // The save question that follows the replacement is answered No.
        p.answer(No);
        ModalDriver d;
        QList<Stop> stops;
        for (int i = 0; i < 3; ++i)
            d.on<TFrmSpellChk>([&, i](TFrmSpellChk *w) {
                // The narrow width makes the long paragraph wrap inside the view, which tests
                // selection across wrapped lines.
                w->resize(260, w->height());
                stops << at(w);
                // Only the second stop, "asd", is replaced, with "ASD". The first and third are
                // ignored once.
                if (i == 1) {
                    w->EditSugestia->setText(QStringLiteral("ASD"));
                    w->ButZamien->click();
                } else {
                    w->ButIgnorujRaz->click();
                }
            });
        TFrmBaza *e = editorOn(5);
        e->ToolSpellCheck->trigger();
        QCOMPARE(stops.size(), 3);
        const QStringList words{"qwe", "asd", "zxc"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stops[i].word, words[i]);
            QCOMPARE(stops[i].selected, words[i]);
        }
        // By the third stop the view holds the replacement in place, and the lines around it are
        // unchanged.
        QVERIFY(stops[2].text.contains(QStringLiteral("pies ASD kot\n\nzxc.")));
        QVERIFY(stops[2].text.startsWith(QStringLiteral("Ala\n\n\nma qwe pies")));
        QCOMPARE(p.texts().join(" | "), QStringList((QStringList{kSave, kDone})).join(" | "));  // No: the task keeps its text
        // The No answer leaves the stored question with the original "asd".
        QVERIFY(plainOf(stored(5, "PYTANIE")).contains(QStringLiteral(" asd kot")));
    }

    // A bold corrected word stays bold; the row is stored once, never with an empty question.
    void writeBackKeepsFormat()
    {
        ScriptedPrompter p;
        // The save question is answered Yes, so the corrected question is stored.
        p.answer(Yes);
        ModalDriver d;
        d.on<TFrmSpellChk>([&](TFrmSpellChk *w) {
            w->EditSugestia->setText(QStringLiteral("kot"));
            w->ButZamien->click();
        });
        TFrmBaza *e = editorOn(6);
        const QString logged = QStringLiteral("SELECT PUSTE FROM PLOG WHERE ID = 6");
        // The trigger log is counted before the run, so the check below counts only the rows the
        // run adds.
        const int before = int(m_data->database().firstColumn(logged).size());
        e->ToolSpellCheck->trigger();
        QCOMPARE(p.texts().join(" | "), QStringList((QStringList{kSave, kDone})).join(" | "));
        const rtf::Document back = rtf::read(stored(6, "PYTANIE").toByteArray());
        QCOMPARE(back.plainText().trimmed(), QStringLiteral("Ala ma kot i pies."));
        bool kotBold = false, otherBold = false;
        for (const auto &para : back.paragraphs())
            for (const auto &run : para.runs) {
                if (run.text.contains(QStringLiteral("kot")))
                    kotBold = run.format.bold && run.text.trimmed() == QStringLiteral("kot");
                else if (run.format.bold)
                    otherBold = true;
            }
        QVERIFY(kotBold);
        QVERIFY(!otherBold);
        const QStringList stores = m_data->database().firstColumn(logged);
        QCOMPARE(stores.size(), before + 2);  // the row's lock, then the one store
        // No update of task 6 ever stored the question as null.
        QVERIFY(!stores.contains(QStringLiteral("1")));
    }

    // Unknown words of the question and variants are marked, display only; marks follow the
    // words added.
    void marks()
    {
        ScriptedPrompter p;
        TFrmBaza *e = editorOn(2);
        // The marks come after the editor is shown, so the check is repeated until they appear.
        QTRY_COMPARE(markedWords(e->MemoT), (QStringList{"kto", "kto"}));
        QCOMPARE(markedWords(e->Memo[1]), (QStringList{"wartośc", "kto"}));
        QCOMPARE(markedWords(e->Memo[0]), QStringList());
        // Marking does not put the task query into edit mode.
        QVERIFY(!m_data->QueryZB->editing());
        // The text itself has no underline: what would be stored is what is stored.
        for (const auto &para : rtf::fromTextDocument(*e->MemoT->document()).paragraphs())
            for (const auto &run : para.runs)
                QVERIFY(!run.format.underline);
        QCOMPARE(plainOf(stored(2, "PYTANIE")), rtf::fromTextDocument(*e->MemoT->document()).plainText().trimmed());
        ModalDriver d;
        // The first stop ignores "kto" everywhere, so no other "kto" stops. The second stop adds
        // "wartośc" to the personal words.
        d.on<TFrmSpellChk>([&](TFrmSpellChk *w) { w->ButIgnorujWszedzie->click(); });
        d.on<TFrmSpellChk>([&](TFrmSpellChk *w) { w->ButDodajSlowo->click(); });
        e->ToolSpellCheck->trigger();
        QCOMPARE(markedWords(e->MemoT), (QStringList{"kto", "kto"}));  // ignored in the run only
        // Only the added word loses its mark; a word ignored everywhere is ignored in that run
        // only.
        QCOMPARE(markedWords(e->Memo[1]), QStringList{"kto"});
        QVERIFY(!m_data->QueryZB->editing());
        QCOMPARE(p.texts().join(" | "), kDone);
        // The personal file is removed, so "wartośc" is unknown again in later tests.
        QFile::remove(quality::personalWordFile(QStringLiteral("pl_PL")));
    }

    void screenshots()
    {
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        // Screenshots are made only when a folder is given for them.
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR is not set");
        ScriptedPrompter p;
        ModalDriver d;
        d.on<TFrmSpellChk>([&](TFrmSpellChk *w) {
            // The suggestion list fills after the window shows, so the check waits for it before
            // grabbing.
            QTRY_VERIFY(w->ListPropozycje->count() > 0);
            QVERIFY(w->grab().save(shots + QStringLiteral("/spell-check.png")));
            w->ButZamknij->click();
        });
        TFrmBaza *e = editorOn(2);
        e->resize(1000, 720);
        QTRY_VERIFY(!markedWords(e->MemoT).isEmpty());
        QVERIFY(e->grab().save(shots + QStringLiteral("/spell-marks.png")));
        e->ToolSpellCheck->trigger();
    }

    // The whole selection as one run: only tasks with unknown words are shown, the lists hold
    // from task to task, "Zakończ" ends the run.
    void wholeSelection()
    {
        // The personal file is removed first, so earlier tests cannot make task words known.
        QFile::remove(quality::personalWordFile(QStringLiteral("pl_PL")));
        ScriptedPrompter p;
        ModalDriver d;
        QStringList stops;
        for (int i = 0; i < 3; ++i)
            d.on<TFrmSpellChk>([&, i](TFrmSpellChk *w) {
                // DBText1 shows the ID of the task on display, and each stop is recorded as
                // ID:word.
                stops << TFrmBaza::current()->DBText1->text() + QLatin1Char(':') + w->LabelNieZnam->text();
                (i < 2 ? w->ButIgnorujWszedzie : w->ButZamknij)->click();
            });
        editorOn(1)->spellCheckSelection();
        QCOMPARE(stops, (QStringList{"2:kto", "2:wartośc", "3:xyz"}));
        QCOMPARE(p.texts().join(" | "), kDone);
        QCOMPARE(d.unexpected, QStringList());
    }

    // "Przerwij" in the search's progress window ends the whole run: no task is shown for
    // checking and no closing notice follows.
    void wholeSelectionStopped()
    {
        ScriptedPrompter p;
        ModalDriver d;
        TFrmBaza *e = editorOn(1);
        QStringList progress;
        QTimer press;  // tried at every turn of the event loop until the progress window is there
        // The lambda runs in the editor's context, so it stops with the editor.
        connect(&press, &QTimer::timeout, e, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *stop = qobject_cast<TFormstop *>(w); stop && stop->isVisible()) {
                    press.stop();
                    progress << stop->windowTitle() << stop->Label1->text() << stop->Button1->text();
                    stop->Button1->click();
                }
        });
        // An interval of 0 fires at each pass of the event loop, including while the search runs.
        press.start(0);
        e->spellCheckSelection();
        QCOMPARE(progress, (QStringList{Prompter::sectionCaption(), "Wyszukiwanie zadań z nieznanymi słowami…", "Przerwij"}));
        QCOMPARE(p.texts(), QStringList());
        QCOMPARE(d.unexpected, QStringList());
        // Stopping the search leaves task 1 on display, not one of the tasks it looked at.
        QCOMPARE(e->DBText1->text(), QStringLiteral("1"));  // the current task stays
    }

    // With no dictionary each spell command shows only the message.
    void noDictionary()
    {
        // The search path names a folder that does not exist, so no dictionary is found.
        qputenv("PYTALNIK_SPELL_PATH", m_dir.filePath(QStringLiteral("nothing")).toUtf8());
        ScriptedPrompter p;
        ModalDriver d;
        TFrmBaza *e = editorOn(2);
        e->ToolSpellCheck->trigger();
        e->chooseSpellDictionary();
        e->editSpellWords();
        const QString message = quality::noDictionaryMessage();
        QVERIFY(message.endsWith(quality::userDictionariesFolder()));
        // The check, the dictionary choice and the word-list edit each show the same message once.
        QCOMPARE(p.texts().join(" | "), QStringList((QStringList{message, message, message})).join(" | "));
        // No spell window is created when there is no dictionary.
        QVERIFY(!e->spellWindow());
        QCOMPARE(d.unexpected, QStringList());
    }

    // The stored dictionary name: empty or naming a removed dictionary, pl_PL is loaded and stored.
    void storedDictionary_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("empty") << "" << QStringList{};
        // The message names the missing file's path in native separators.
        QTest::newRow("removed") << "cs_CZ" << QStringList{"Nie znaleziono słownika: " + QDir::toNativeSeparators(m_dicts + "/cs_CZ.dic")};
        QTest::newRow("another") << "de_DE" << QStringList{};
        // Loaded all the same, after the warning.
        QTest::newRow("a code page without a converter") << "xx_XX" << QStringList{"Strona kodowa słownika nie jest obsługiwana system."};
    }
    void storedDictionary()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, messages);
        const QString unsupported = m_dicts + QStringLiteral("/xx_XX");
        // The xx_XX files are removed when the row ends, even on failure, so other rows never find
        // that dictionary.
        const auto removeIt = qScopeGuard([&] {
            QFile::remove(unsupported + QStringLiteral(".aff"));
            QFile::remove(unsupported + QStringLiteral(".dic"));
        });
        if (setting == QLatin1String("xx_XX")) {
            QFile aff(unsupported + QStringLiteral(".aff")), dic(unsupported + QStringLiteral(".dic"));
            QVERIFY(aff.open(QIODevice::WriteOnly) && dic.open(QIODevice::WriteOnly));
            aff.write("SET X-NIEZNANE\n");
            dic.write("1\nkot\n");
        }
        // The name is stored before the editor opens, so chooseSpellDictionary starts from it.
        quality::storeDictionaryName(setting);
        ScriptedPrompter p;
        ModalDriver d;
        QString shown;
        d.on<TFrmSpellChk>([&](TFrmSpellChk *w) {
            shown = w->ComboJezyk->currentText();
            QVERIFY(w->RichEdit1->toPlainText().isEmpty());
            // The window is closed without a run. It was opened only to choose a dictionary, so
            // its text view stays empty.
            w->close();
        });
        TFrmBaza *e = editorOn(2);
        e->chooseSpellDictionary();
        // de_DE and xx_XX are kept as stored. An empty name or a removed dictionary falls back to
        // pl_PL, which is then stored.
        const QString expected = setting == QLatin1String("de_DE") || setting == QLatin1String("xx_XX") ? setting : QStringLiteral("pl_PL");
        QCOMPARE(p.texts().join(" | "), QStringList(messages).join(" | "));
        QCOMPARE(shown, expected);
        QCOMPARE(quality::storedDictionaryName(), expected);
        QVERIFY(e->spellWindow()->JestHunspellDLL);
    }

    // Personal words: an added word is known in a new window (saved when the window goes), and
    // open edits of the list survive the editor's closing (as at a bank switch).
    void personalWords()
    {
        QFile::remove(quality::personalWordFile(QStringLiteral("pl_PL")));
        {
            // "Edytuj" before any word was added makes the file and opens it.
            ScriptedPrompter p;
            TFrmBaza *e = editorOn(8);
            // The file is created even though no word has been added, and the list window opens
            // with no prompt.
            e->editSpellWords();
            QVERIFY(e->spellWindow()->personalListWindow());
            QVERIFY(QFile::exists(quality::personalWordFile(QStringLiteral("pl_PL"))));
            QCOMPARE(p.texts().join(" | "), QString());
            closeEditor();
        }
        {
            ScriptedPrompter p;
            ModalDriver d;
            // The only stop in task 8 is "Qazwsx", which is added to the personal words.
            d.on<TFrmSpellChk>([&](TFrmSpellChk *w) { w->ButDodajSlowo->click(); });
            editorOn(8)->ToolSpellCheck->trigger();
            QCOMPARE(d.pending(), 0);
        }
        closeEditor();
        // The personal file's path is stored in the settings, and it is the pl_PL file.
        const QString file = quality::storedPersonalFile();
        QCOMPARE(file, quality::personalWordFile(QStringLiteral("pl_PL")));
        // The file already holds the word, because closing the editor saved it.
        QCOMPARE(quality::readWordFile(file), QStringList{"Qazwsx"});
        {
            ScriptedPrompter p;
            ModalDriver d;
            // The added word is now known in a new window, so the run ends with the closing notice
            // alone.
            editorOn(8)->ToolSpellCheck->trigger();  // no stop at all
            QCOMPARE(p.texts().join(" | "), QStringList(QStringList{kDone}).join(" | "));
            QCOMPARE(d.unexpected, QStringList());
        }
        ScriptedPrompter p;
        // The editor opened in the block above is still open and is reused here.
        TFrmBaza *e = TFrmBaza::current();
        e->editSpellWords();
        TFrmSpellChk *w = e->spellWindow();
        QVERIFY(w->personalListWindow());
        auto *memo = w->personalListWindow()->findChild<QPlainTextEdit *>();
        QCOMPARE(w->personalListWindow()->windowTitle(), QStringLiteral("Edycja słownika użytkownika"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("Qazwsx"));
        memo->appendPlainText(QStringLiteral("Qwerty"));
        // Closing the editor closes the list window too, and the line typed there is still saved.
        closeEditor();
        QCOMPARE(quality::readWordFile(file), (QStringList{"Qazwsx", "Qwerty"}));
        QCOMPARE(p.texts().join(" | "), QStringList(QStringList()).join(" | "));
        QFile::remove(file);
    }

    // A word added when the personal list cannot be written (a full disk) is reported at once,
    // and so is a list edited in its window; the list on disk stays as it was.
    void personalWordsThatCannotBeSaved()
    {
        const QString file = quality::personalWordFile(QStringLiteral("pl_PL"));
        // The list on disk is seeded with one word, so the checks can show it unchanged.
        QVERIFY(quality::writeWordFile(file, {QStringLiteral("Stare")}));
        ScriptedPrompter p;
        {
            ModalDriver d;
            d.on<TFrmSpellChk>([&](TFrmSpellChk *w) {
                // The limit is in force only while the button is clicked, so only that save meets
                // the full disk.
                testsupport::FileSizeLimit full(4);
                w->ButDodajSlowo->click();
            });
            editorOn(8)->ToolSpellCheck->trigger();
            QCOMPARE(d.pending(), 0);
        }
        const QString message = QStringLiteral("Nie udało się zapisać słów dodanych do słownika:\n") + file;
        // The failure is reported once, right away, and the run then ends with its closing notice.
        QCOMPARE(p.texts(), (QStringList{message, kDone}));
        // The failed save left the file as it was.
        QCOMPARE(quality::readWordFile(file), QStringList{"Stare"});

        // The same for the list edited in its own window: said when the window closes.
        TFrmBaza *e = TFrmBaza::current();
        e->editSpellWords();
        QWidget *list = e->spellWindow()->personalListWindow();
        QVERIFY(list);
        list->findChild<QPlainTextEdit *>()->appendPlainText(QStringLiteral("Nowe"));
        {
            testsupport::FileSizeLimit full(4);
            // The list window saves when it closes, and it closes while the limit is in force, so
            // the typed "Nowe" is not written.
            list->close();
        }
        QCOMPARE(p.texts(), (QStringList{message, kDone, message}));
        QCOMPARE(quality::readWordFile(file), (QStringList{"Stare", "Qazwsx"}));  // as written when the window opened
        closeEditor();
        QFile::remove(file);
    }
};

// The spell window tests need widgets, so a full application is created.
QTEST_MAIN(TstSpellWindow)
#include "tst_spell_window.moc"
