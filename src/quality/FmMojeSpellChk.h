#pragma once
// The window "Sprawdzanie pisowni": one text at a time (a task's question or a variant), stopping
// at each word the dictionary does not know, with the suggestions, the choice of the dictionary
// and the personal word list.
//
//   TFrmSpellChk w(speller, editor, &host);
//   if (!w.ZaladujSpellSlowniki()) …;            // dictionary, personal words (messages shown)
//   w.InicjalizujSpellCH();                      // a new run: the ignore and replace lists empty
//   w.checkText(field);                          // modal while there is something to stop at
//   if (w.BylyModyfikacjeSpellChk && w.AkceptujModyfikacjeSpellChk) store(w.checkedText());
#include "quality/SpellScan.h"
#include "quality/SpellWords.h"
#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace pyt::quality {
class Speller;
class SpellWindowHost;
}

class TFrmSpellChk : public QDialog {
    Q_OBJECT
public:
    TFrmSpellChk(pyt::quality::Speller &speller, QWidget *parent = nullptr, pyt::quality::SpellWindowHost *host = nullptr);
    ~TFrmSpellChk() override;  // stores an open list edit and the personal words

    // The dictionary (waiting for it while it loads, the window never frozen) and the personal
    // words; the messages are shown here. Sets JestHunspellDLL.
    bool ZaladujSpellSlowniki();
    void InicjalizujSpellCH();
    // Checks one text (RTF, or null: nothing to check). Shown modally unless the scan reaches the
    // end of the text without a stop.
    void checkText(const QVariant &rtf);
    // The text of the view as RTF, at its stored size.
    QByteArray checkedText() const;
    // The window alone for choosing the dictionary (empty view, no question when closed).
    void chooseDictionary();
    // "Edytuj": the personal word list in a window of its own.
    void ButEdycjaSlownikaClick();
    QWidget *personalListWindow() const { return m_listWindow; }

    QTextEdit *RichEdit1;
    QLabel *Label1, *LabelNieZnam, *Label2, *Label3, *Label4;
    QLineEdit *EditSugestia;
    QListWidget *ListPropozycje;
    QPushButton *ButIgnorujRaz, *ButIgnorujWszedzie, *ButZamien, *ButZamWszedzie, *ButDodajSlowo, *ButEdycjaSlownika,
        *ButZamknij;
    QGroupBox *GroupBoxSlownik;
    QComboBox *ComboJezyk;
    QCheckBox *CheckAutoPuste;

    pyt::quality::SpellRunLists lists;  // of one run: SlowaIgnorowane, SlowaZamieniane, Zamienniki
    bool JestHunspellDLL = false;
    bool WyborSlownikaSpellChk = false;
    bool BylyModyfikacjeSpellChk = false;
    bool AkceptujModyfikacjeSpellChk = false;
    bool SkonczylSpellChk = false;
    bool AutoZamiana = false;

public Q_SLOTS:
    void done(int result) override;

private:
    void build();
    void StartSpellCH();
    void PokazPropozycje(const QString &word);
    void ZamienZaznaczenie(const QString &text);
    void suggestionsReady(const QString &word, const QStringList &suggestions);
    void dictionaryChosen(int index);
    bool waitForDictionary();
    void warnOfCodePage();
    bool storeListWindow();  // false when the list could not be written
    void run(const std::function<void()> &command);

    pyt::quality::Speller &m_speller;
    pyt::quality::SpellWindowHost *m_host;
    std::unique_ptr<pyt::quality::SpellWindowHost> m_ownHost;
    std::unique_ptr<pyt::quality::SpellScan> m_scan;
    QPointer<QWidget> m_listWindow;
    QPlainTextEdit *m_listEdit = nullptr;
    QString m_word;  // the word stopped at
    bool m_loadingText = false;
};
