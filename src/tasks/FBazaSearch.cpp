// The task editor's search for a task holding a text: the find dialog, the walk over the
// selection with its progress window, and the hit selected in its field.
#include "FBaza.h"
#include "bank/FData.h"
#include "import/statstop.h"
#include "platform/BringForward.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "tasks/FZnajdz.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

using namespace pyt;
using pyt::bank::Dataset;

// "Znajdź zadanie z tekstem...": each time a fresh walk over the selection as it stands now.
void TFrmBaza::searchText()
{
    Dataset &q = *m_data.QueryZB;
    if (q.editing())
        q.post();
    if (m_searching)
        return;
    m_search = std::make_unique<tasks::TextSearch>(m_data.database(), q.selectSQL());
    if (!m_find) {
        m_find = new TFrmZnajdz(this);
        connect(m_find, &TFrmZnajdz::findNext, this, [this](const QString &text, bool matchCase) {
            run([&] { findNextText(text, matchCase); });
        });
        connect(m_find, &TFrmZnajdz::closed, this, [this] {
            if (!m_searching)
                m_search.reset();
        });
    }
    bringForward(m_find);
}

void TFrmBaza::findNextText(const QString &text, bool matchCase)
{
    if (!m_search || m_searching)
        return;
    m_searching = true;
    QPointer<TFrmZnajdz> find = m_find;
    find->ButZnajdz->setEnabled(false);
    const ScopeGuard done([&] {
        m_searching = false;
        if (find && find->isVisible())
            find->ButZnajdz->setEnabled(!find->EditTekst->text().isEmpty());
        else
            m_search.reset();  // the dialog went meanwhile
    });
    TFormstop progress(this);
    progress.setWindowTitle(Prompter::sectionCaption());
    progress.Button1->hide();
    progress.ProgressBar1->setMaximum(1000);
    progress.show();
    // The window is repainted and answers a few times a second, not after every task: a large
    // selection is walked in seconds, not minutes.
    QElapsedTimer sinceEvents;
    const auto hit = m_search->findNext(text, matchCase, [&](int id) {
        QProgressBar *bar = progress.ProgressBar1;
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 1);
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 40) {
            progress.Label1->setText(QStringLiteral("Trwa wyszukiwanie tekstu w bazie danych. Rekord nr %1.").arg(id));
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
        return find && find->isVisible();  // closing the dialog ends the search
    });
    progress.close();
    if (!find || !find->isVisible())
        return;
    if (!hit) {
        Prompter::current().show({QStringLiteral("Pytalnik"), QStringLiteral("W bazie nie ma zadania zawierającego szukany tekst"),
                                  Icon::Information, Ok, Ok, true});
        return;
    }
    showTextHit(*hit, int(text.size()));
}

// The task moved to, and the text found selected in its field when the type shows that field.
void TFrmBaza::showTextHit(const tasks::TextHit &hit, int length)
{
    m_data.QueryZB->locate(QStringLiteral("ID"), hit.id);
    refresh();
    QTextEdit *field = hit.field == QLatin1String("PYTANIE") ? MemoT : Memo[size_t(hit.field.mid(1).toInt() - 1)];
    if (!field->isVisible())
        return;
    QTextCursor c(field->document());
    c.setPosition(hit.start);
    c.setPosition(hit.start + length, QTextCursor::KeepAnchor);
    field->setTextCursor(c);
    field->setFocus();
}
