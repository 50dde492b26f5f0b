// The spell-check window's personal word list: "Edytuj" opens it in a window of its own, which
// stores the list when it closes (and when the spell-check window goes while it is open).
#include "FmMojeSpellChk.h"
#include "quality/SpellDictionaries.h"
#include "platform/Prompter.h"
#include "quality/SpellSettings.h"
#include "quality/Speller.h"
#include <QCloseEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

using namespace pyt;
using namespace pyt::quality;

namespace {
// The personal word list's editor: stores itself when it closes.
class ListWindow : public QWidget {
public:
    std::function<void()> closing;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (closing)
            closing();
        QWidget::closeEvent(e);
    }
};
}

void TFrmSpellChk::ButEdycjaSlownikaClick()
{
    QString path = storedPersonalFile();
    if (path.trimmed().isEmpty())
        path = preparePersonalFile(m_speller.dictionary().name);
    if (path.isEmpty())
        return;
    if (m_listWindow)
        m_listWindow->close();  // stores it
    // The list goes to the file first (made now when missing), then into the editor.
    if (!m_speller.savePersonalWords() && !QFile::exists(path)) {
        Prompter::current().error(QStringLiteral("Nie udało się utworzyć pliku słownika."));
        return;
    }
    auto *w = new ListWindow;
    w->setParent(this, Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(QStringLiteral("EdycjaSlownika"));
    w->setWindowTitle(QStringLiteral("Edycja słownika użytkownika"));
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    w->resize(screen.width() * 2 / 6, screen.height() / 2);
    m_listEdit = new QPlainTextEdit(w);
    m_listEdit->setObjectName(QStringLiteral("MemoSlownika"));
    m_listEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listEdit);
    m_listEdit->setPlainText(readWordFile(path).join(QLatin1Char('\n')));
    w->closing = [this, path] {
        if (!storeListWindow())
            Prompter::current().error(personalWordsNotSavedMessage(path));
    };
    m_listWindow = w;
    w->show();
}

bool TFrmSpellChk::storeListWindow()
{
    if (!m_listWindow || !m_listEdit)
        return true;
    QStringList words;
    for (const QString &line : m_listEdit->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            words << line.trimmed();
    }
    m_speller.setAddedWords(words);
    m_listEdit = nullptr;
    return m_speller.savePersonalWords();
}

