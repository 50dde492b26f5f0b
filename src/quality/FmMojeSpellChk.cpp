/*
 * Runs the interactive spell check of one RTF text. checkText loads the text into the editor at
 * 150 % and builds a SpellScan over the document, the Speller and the word lists. StartSpellCH
 * moves the scan to each next unknown word, selects it and requests suggestions, which arrive at
 * once or later through suggestionsReady. The buttons ignore, replace or add the word, then
 * continue the scan, and the dialog closes when the scan runs out. Flags record whether the user
 * or automatic replacements changed the text; done turns them into AkceptujModyfikacjeSpellChk,
 * and checkedText returns the text at normal size.
 */
#include "FmMojeSpellChk.h"
#include "quality/SpellDictionaries.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "quality/SpellSettings.h"
#include "quality/SpellWindowHost.h"
#include "quality/Speller.h"
#include "rtf/Reader.h"
#include "rtf/TextDocumentBridge.h"
#include "rtf/Writer.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace pyt;
using namespace pyt::quality;

namespace {
// checkText multiplies font sizes by this and checkedText divides a copy by it, so 12 pt shows as
// 18 pt and is written back as 12 pt.
constexpr double kZoom = 1.5;  // the view shows the text at 150 %
const QString kNoWord = QStringLiteral("Nie wskazano słowa do zamiany");
const QString kCodePageNotSupported = QStringLiteral("Strona kodowa słownika nie jest obsługiwana system.");
const QString kNoSuggestion = QStringLiteral("brak propozycji");
}

TFrmSpellChk::TFrmSpellChk(Speller &speller, QWidget *parent, SpellWindowHost *host)
    : QDialog(parent), m_speller(speller), m_host(host)
{
    // When no host is given, the dialog owns a default one, so m_host is never null.
    if (!m_host) {
        m_ownHost = std::make_unique<SpellWindowHost>();
        m_host = m_ownHost.get();
    }
    setObjectName(QStringLiteral("FrmSpellChk"));
    setWindowTitle(QStringLiteral("Sprawdzanie pisowni"));
    build();
    connect(&m_speller, &Speller::suggestionsReady, this, &TFrmSpellChk::suggestionsReady);
}

TFrmSpellChk::~TFrmSpellChk()
{
    // An open list edit is kept before the words are saved.
    storeListWindow();
    delete m_listWindow;
    // The personal words are saved on every destruction, whatever ended the check.
    m_speller.savePersonalWords();
}

void TFrmSpellChk::build()
{
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setMinimumHeight(140);
    Label1 = new QLabel(QStringLiteral("Nie ma słowniku:"), this);
    LabelNieZnam = new QLabel(this);
    LabelNieZnam->setObjectName(QStringLiteral("LabelNieZnam"));
    QFont bold = LabelNieZnam->font();
    bold.setBold(true);
    LabelNieZnam->setFont(bold);
    LabelNieZnam->setStyleSheet(QStringLiteral("color: #b00000"));
    Label2 = new QLabel(QStringLiteral("Zamień na:"), this);
    EditSugestia = new QLineEdit(this);
    EditSugestia->setObjectName(QStringLiteral("EditSugestia"));
    EditSugestia->setFont(bold);
    EditSugestia->setStyleSheet(QStringLiteral("color: green"));
    Label3 = new QLabel(QStringLiteral("Sugestie zamiany:"), this);
    ListPropozycje = new QListWidget(this);
    ListPropozycje->setObjectName(QStringLiteral("ListPropozycje"));
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    ButIgnorujRaz = button("ButIgnorujRaz", QStringLiteral("Ignoruj raz"));
    ButIgnorujWszedzie = button("ButIgnorujWszedzie", QStringLiteral("Ignoruj wszędzie"));
    ButZamien = button("ButZamien", QStringLiteral("Zamień raz"));
    ButZamWszedzie = button("ButZamWszedzie", QStringLiteral("Zamień wszędzie"));
    ButZamknij = button("ButZamknij", QStringLiteral("Zakończ"));
    GroupBoxSlownik = new QGroupBox(QStringLiteral("Osobisty słownik"), this);
    ButDodajSlowo = button("ButDodajSlowo", QStringLiteral("Dodaj słowo"));
    ButEdycjaSlownika = button("ButEdycjaSlownika", QStringLiteral("Edytuj"));
    auto *group = new QHBoxLayout(GroupBoxSlownik);
    group->addWidget(ButDodajSlowo);
    group->addWidget(ButEdycjaSlownika);
    Label4 = new QLabel(QStringLiteral("Wybór słownika"), this);
    ComboJezyk = new QComboBox(this);
    ComboJezyk->setObjectName(QStringLiteral("ComboJezyk"));
    CheckAutoPuste = new QCheckBox(QStringLiteral("Automatycznie usuwaj wielokrotne spacje i końcowe wiersze"), this);
    CheckAutoPuste->setObjectName(QStringLiteral("CheckAutoPuste"));

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(LabelNieZnam, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(EditSugestia, 1, 1);
    grid->addWidget(Label3, 2, 0, 1, 2);
    grid->addWidget(ListPropozycje, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {ButIgnorujRaz, ButIgnorujWszedzie, ButZamien, ButZamWszedzie})
        buttons->addWidget(b);
    buttons->addWidget(GroupBoxSlownik);
    buttons->addStretch();
    buttons->addWidget(ButZamknij);
    auto *middle = new QHBoxLayout;
    middle->addLayout(grid, 1);
    middle->addLayout(buttons);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label4);
    bottom->addWidget(ComboJezyk, 1);
    auto *all = new QVBoxLayout(this);
    all->addWidget(RichEdit1, 1);
    all->addLayout(middle);
    all->addLayout(bottom);
    all->addWidget(CheckAutoPuste);
    resize(560, 520);

    // Only edits made while m_loadingText is false count as the user's; loading, clearing and scan
    // steps set that flag around themselves.
    connect(RichEdit1, &QTextEdit::textChanged, this, [this] {
        if (!m_loadingText)
            BylyModyfikacjeSpellChk = true;
    });
    connect(ListPropozycje, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        EditSugestia->setText(item->text());
    });
    connect(ButIgnorujRaz, &QPushButton::clicked, this, [this] { run([this] { StartSpellCH(); }); });
    // The unknown word goes once into the ignored list shared with the scan. That list carries
    // over to later texts until InicjalizujSpellCH clears it.
    connect(ButIgnorujWszedzie, &QPushButton::clicked, this, [this] {
        run([this] {
            if (!LabelNieZnam->text().isEmpty())
                lists.SlowaIgnorowane.insertUnique(LabelNieZnam->text());
            StartSpellCH();
        });
    });
    connect(ButZamien, &QPushButton::clicked, this, [this] {
        run([this] {
            // An empty replacement only brings a warning, and the scan stays on the same word.
            if (EditSugestia->text().isEmpty())
                return Prompter::current().warning(kNoWord);
            ZamienZaznaczenie(EditSugestia->text());
            StartSpellCH();
        });
    });
    connect(ButZamWszedzie, &QPushButton::clicked, this, [this] {
        run([this] {
            if (EditSugestia->text().isEmpty())
                return Prompter::current().warning(kNoWord);
            const QString by = EditSugestia->text();
            ZamienZaznaczenie(by);
            // The word and its replacement are appended together, so the two lists stay paired by
            // index. They are added after the replacement, so this first replacement counts as the
            // user's change, and any later replacement of that word through ZamienZaznaczenie
            // counts as automatic.
            lists.SlowaZamieniane.append(LabelNieZnam->text());
            lists.Zamienniki.append(by);
            StartSpellCH();
        });
    });
    connect(ButDodajSlowo, &QPushButton::clicked, this, [this] {
        run([this] {
            // The word added is the editor's selection, trimmed, which differs from the word shown
            // as unknown if the user has moved the selection.
            const QString word = RichEdit1->textCursor().selectedText().trimmed();
            if (word.isEmpty())
                return;
            m_speller.addWord(word);  // the wrapper's error stops here: the scan stays
            // Kept on disk at once: a list that cannot be written is said now, not lost at close.
            if (!m_speller.personalFile().isEmpty() && !m_speller.savePersonalWords())
                Prompter::current().error(personalWordsNotSavedMessage(m_speller.personalFile()));
            StartSpellCH();
        });
    });
    connect(ButEdycjaSlownika, &QPushButton::clicked, this, [this] { run([this] { ButEdycjaSlownikaClick(); }); });
    connect(ButZamknij, &QPushButton::clicked, this, [this] {
        // Zakończ marks the check unfinished but still closes as accepted, so done still decides
        // about saving the changes.
        SkonczylSpellChk = false;
        done(QDialog::Accepted);
    });
    // activated fires only on the user's choice, not when ZaladujSpellSlowniki refills the list.
    connect(ComboJezyk, &QComboBox::activated, this, [this](int index) { run([this, index] { dictionaryChosen(index); }); });
    connect(CheckAutoPuste, &QCheckBox::clicked, this, [this](bool on) { m_host->setAutoCleanUp(on); });
}

void TFrmSpellChk::run(const std::function<void()> &command)
{
    // Only UserError is caught and shown with its caption and text; any other exception passes on
    // to the caller.
    try {
        command();
    } catch (const UserError &e) {
        Prompter::current().show({e.caption(), e.text(), Icon::Error});
    }
}

bool TFrmSpellChk::waitForDictionary()
{
    // A local event loop keeps the interface running until the Speller signals loaded; afterwards
    // the result reports whether a dictionary is loaded, so a failed load gives false.
    if (m_speller.isLoading()) {
        QEventLoop loop;
        connect(&m_speller, &Speller::loaded, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_speller.isLoaded();
}

// A dictionary whose code page has no converter stays loaded; its words may be misread.
void TFrmSpellChk::warnOfCodePage()
{
    if (m_speller.hunspell() && !m_speller.hunspell()->EncodingSupported())
        Prompter::current().warning(kCodePageNotSupported);
}

bool TFrmSpellChk::ZaladujSpellSlowniki()
{
    // This stays false unless every step below succeeds: a start dictionary exists, it loads, the
    // loaded one is that dictionary, and its personal word file can be prepared.
    JestHunspellDLL = false;
    const auto dict = startDictionary();
    if (!dict)
        return false;
    {
        // Signals are blocked while the list is refilled, so clearing and adding items notify no
        // one. findText gives -1 when the name is not listed, which leaves no item chosen.
        const QSignalBlocker block(ComboJezyk);
        ComboJezyk->clear();
        for (const SpellDictionary &d : listDictionaries())
            ComboJezyk->addItem(d.name);
        ComboJezyk->setCurrentIndex(ComboJezyk->findText(dict->name));
    }
    m_speller.ensureLoaded(*dict);
    // The name check catches the case where, after the wait, the loaded dictionary is a different
    // one.
    if (!waitForDictionary() || m_speller.dictionary().name != dict->name)
        return false;
    warnOfCodePage();
    const QString personal = preparePersonalFile(dict->name);
    if (personal.isEmpty())
        return false;
    // The personal file is switched only when the path differs, so the same file is not set again.
    if (m_speller.personalFile() != personal)
        m_speller.setPersonalFile(personal);
    JestHunspellDLL = true;
    return true;
}

void TFrmSpellChk::InicjalizujSpellCH()
{
    // This clears the ignored and replaced words, which otherwise carry over from one checkText to
    // the next.
    lists.clear();
    WyborSlownikaSpellChk = false;
}

void TFrmSpellChk::checkText(const QVariant &rtfText)
{
    {
        // The checkbox mirrors the host's setting; its clicked handler writes back to the host
        // only on the user's click.
        const QSignalBlocker block(CheckAutoPuste);
        CheckAutoPuste->setChecked(m_host->autoCleanUp());
    }
    SkonczylSpellChk = false;
    AutoZamiana = false;
    AkceptujModyfikacjeSpellChk = false;
    BylyModyfikacjeSpellChk = false;
    EditSugestia->clear();
    // The previous scan is dropped before the document it walks is cleared and refilled.
    m_scan.reset();
    {
        m_loadingText = true;
        const ScopeGuard loaded([this] { m_loadingText = false; });
        RichEdit1->clear();
        // A null text ends the check at once, with no scan and no dialog shown.
        if (rtfText.isNull()) {
            SkonczylSpellChk = true;
            return;
        }
        rtf::toTextDocument(rtf::read(rtfText.toByteArray()), *RichEdit1->document());
        rtf::scaleFontSizes(*RichEdit1->document(), kZoom);
    }
    m_scan = std::make_unique<SpellScan>(*RichEdit1->document(), m_speller, lists);
    // The first step may already reach the end and set SkonczylSpellChk. The modal loop runs only
    // when a word is waiting and the dialog is not already open.
    StartSpellCH();
    if (!isVisible() && !SkonczylSpellChk)
        exec();
}

QByteArray TFrmSpellChk::checkedText() const
{
    // This works on a copy so the shown document keeps its zoom; dividing by 1.5 takes 18 pt back
    // to 12 pt.
    const std::unique_ptr<QTextDocument> unzoomed(RichEdit1->document()->clone());
    rtf::scaleFontSizes(*unzoomed, 1.0 / kZoom);
    return rtf::write(rtf::fromTextDocument(*unzoomed));
}

void TFrmSpellChk::chooseDictionary()
{
    // While this flag is set, done asks nothing about saving; the guard clears it when the modal
    // loop returns.
    WyborSlownikaSpellChk = true;
    const ScopeGuard back([this] { WyborSlownikaSpellChk = false; });
    // With no scan and an empty editor, the dialog only lets a dictionary be picked; StartSpellCH
    // does nothing without a scan.
    m_scan.reset();
    LabelNieZnam->clear();
    ListPropozycje->clear();
    EditSugestia->clear();
    {
        m_loadingText = true;
        const ScopeGuard loaded([this] { m_loadingText = false; });
        RichEdit1->clear();
    }
    exec();
}

void TFrmSpellChk::StartSpellCH()
{
    LabelNieZnam->clear();
    ListPropozycje->clear();
    EditSugestia->clear();
    if (!m_scan)
        return;
    std::optional<SpellScan::Stop> stop;
    {
        // Replacements made on the way are the run's own, not the user's edits.
        m_loadingText = true;
        const ScopeGuard loaded([this] { m_loadingText = false; });
        stop = m_scan->next();
    }
    // Automatic replacements accumulate over the whole text; one reported by any step is enough.
    AutoZamiana = AutoZamiana || m_scan->autoReplaced();
    // With no further stop, m_word is cleared so late suggestions are ignored, the check is marked
    // finished, and the dialog closes as accepted.
    if (!stop) {
        m_word.clear();
        SkonczylSpellChk = true;
        done(QDialog::Accepted);
        return;
    }
    // The stop's range is selected and given focus because the replace buttons and "Dodaj słowo"
    // act on the editor's selection.
    QTextCursor c(RichEdit1->document());
    c.setPosition(stop->position);
    c.setPosition(stop->position + stop->length, QTextCursor::KeepAnchor);
    RichEdit1->setTextCursor(c);
    RichEdit1->ensureCursorVisible();
    RichEdit1->setFocus();
    // m_word is set before suggestions are requested, so suggestionsReady accepts the answer for
    // this word.
    m_word = stop->word;
    LabelNieZnam->setText(stop->word);
    PokazPropozycje(stop->word);
}

void TFrmSpellChk::PokazPropozycje(const QString &word)
{
    ListPropozycje->clear();
    EditSugestia->clear();
    // This word first, then the next ones, so they are ready when the scan gets there.
    m_speller.requestSuggestions(QStringList{word} + (m_scan ? m_scan->upcoming(3) : QStringList()));
    // Suggestions already known are shown at once; otherwise they arrive later through the
    // Speller's signal.
    if (const auto ready = m_speller.suggestions(word))
        suggestionsReady(word, *ready);
}

void TFrmSpellChk::suggestionsReady(const QString &word, const QStringList &suggestions)
{
    // Answers for prefetched or earlier words are dropped, and a list already filled is not filled
    // twice when both the direct call and the signal deliver.
    if (word != m_word || ListPropozycje->count() > 0)
        return;
    // With no suggestions, the list shows a single placeholder line and the replacement field
    // stays empty.
    if (suggestions.isEmpty()) {
        ListPropozycje->addItem(kNoSuggestion);
        return;
    }
    ListPropozycje->addItems(suggestions);
    ListPropozycje->setCurrentRow(0);
    // The first suggestion is preselected, and it fills the field only if the field is still
    // empty.
    if (EditSugestia->text().isEmpty())
        EditSugestia->setText(suggestions.first());
}

void TFrmSpellChk::ZamienZaznaczenie(const QString &text)
{
    QTextCursor c = RichEdit1->textCursor();
    const int start = c.selectionStart(), length = c.selectionEnd() - c.selectionStart();
    // A word already replaced everywhere counts as an automatic change; any other counts as the
    // user's, which later makes done ask about saving.
    if (lists.SlowaZamieniane.contains(c.selectedText()))
        AutoZamiana = true;
    else
        BylyModyfikacjeSpellChk = true;
    if (m_scan)
        m_scan->replace(start, length, text);
    // Afterwards the selection spans the new text: 3 characters at 10 replaced by "kotek" leave a
    // selection from 10 to 15.
    c.setPosition(start);
    c.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    RichEdit1->setTextCursor(c);
    RichEdit1->setFocus();
}

void TFrmSpellChk::dictionaryChosen(int index)
{
    const QString name = ComboJezyk->itemText(index);
    const SpellDictionary d = findDictionary(name);
    // An unknown name reports the path where its .dic file would be expected in the user
    // dictionaries folder.
    if (d.name.isEmpty()) {
        Prompter::current().error(missingDictionaryMessage(userDictionariesFolder() + QLatin1Char('/') + name
                                                           + QStringLiteral(".dic")));
        return;
    }
    const QString title = windowTitle();
    setWindowTitle(QStringLiteral("Wczytuję słownik..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor and the title even when loading throws a UserError out to run.
    const ScopeGuard restore([&] {
        QApplication::restoreOverrideCursor();
        setWindowTitle(title);
    });
    m_speller.loadInBackground(d);
    if (waitForDictionary())
        warnOfCodePage();
    // The choice is stored whether or not the wait ended with a loaded dictionary.
    storeDictionaryName(name);
    // The current word's suggestions are requested again, now from the new dictionary.
    if (m_scan && !m_word.isEmpty())
        PokazPropozycje(m_word);
}

void TFrmSpellChk::done(int result)
{
    AkceptujModyfikacjeSpellChk = false;
    // In dictionary-choice mode nothing is accepted and nothing is asked. Automatic replacements
    // are accepted without a question. Edits by the user alone ask the host, and Cancel returns
    // without closing, leaving the dialog on its text.
    if (!WyborSlownikaSpellChk && (BylyModyfikacjeSpellChk || AutoZamiana)) {
        if (AutoZamiana) {
            AkceptujModyfikacjeSpellChk = true;
        } else {
            const Button b = m_host->askSave();
            if (b == Cancel)
                return;  // the window stays on its text
            AkceptujModyfikacjeSpellChk = b == Yes;
        }
    }
    // Any result other than Accepted, such as a rejected dialog, also marks the check unfinished;
    // Accepted keeps whatever StartSpellCH or Zakończ set.
    if (result != QDialog::Accepted)
        SkonczylSpellChk = false;
    QDialog::done(result);
}
