/*
 * Implements StatImportHost with the program's windows. The history and progress windows are
 * created on first use, reused for every later line, and deleted in the destructor. finished
 * closes the progress window and signals that the bank was written only when entries were stored.
 */
#include "StatImportWindows.h"
#include "bank/FData.h"
#include "platform/ScopeGuard.h"
#include "statsepa.h"
#include "statstop.h"
#include "tasks/FAddHist.h"
#include "tasks/FKalendarz.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace pyt::import {

StatImportWindows::StatImportWindows(bank::TFrData &data, QWidget *parent) : m_data(data), m_parent(parent) {}

StatImportWindows::~StatImportWindows()
{
    delete m_progress;
    delete m_history;
}

StatImportResult StatImportWindows::SpeedstatystClick()
{
    const QString name = m_data.session().CurrentBankName;
    // For a bank on a server there is no local folder, so the dialog gets none.
    const QString folder = bank::isServerBankName(name) ? QString() : QFileInfo(name).absolutePath();
    StatImport imp(m_data.database(), m_data.session(), *this);
    return imp.SpeedstatystClick(folder);
}

std::optional<QDate> StatImportWindows::askDate(const QDate &today)
{
    return TFrmKalendarz::shared().choose(QString::fromUtf8(importmsg::kDateCaption), today, true);
}

std::optional<QChar> StatImportWindows::askSeparator(QChar detected)
{
    const QChar before = TFormsepa::SeparatorPol;
    // TFormsepa reads and writes the static SeparatorPol. The return value is read before the
    // guard restores the previous value on every exit.
    const ScopeGuard restore([&] { TFormsepa::SeparatorPol = before; });
    TFormsepa::SeparatorPol = detected;
    TFormsepa w(m_parent);
    if (w.exec() != QDialog::Accepted)
        return std::nullopt;
    return TFormsepa::SeparatorPol;
}

TFrmAddHist &StatImportWindows::historyWindow()
{
    if (!m_history)
        m_history = new TFrmAddHist(&m_data, m_parent);
    return *m_history;
}

EntryAnswer StatImportWindows::askEntry(const tasks::HistoryEntry &proposed, tasks::HistoryEntry &accepted)
{
    TFrmAddHist &w = historyWindow();
    w.dane(proposed.taskId, proposed.latwosc.toInt(), proposed.date, proposed.moc.toDouble(),
           proposed.opuszczenia.isNull() ? -1 : proposed.opuszczenia.toInt());
    // The window is reused, so both controls are reset for every line.
    w.CheckStatNull->setChecked(false);
    w.ButtonWszystkie->show();
    switch (w.exec()) {
    case TFrmAddHist::Tak:
        accepted = w.entry();
        return EntryAnswer::Tak;
    case TFrmAddHist::Wszystkie:
        accepted = w.entry();
        return EntryAnswer::Wszystkie;
    case TFrmAddHist::Nie:
        return EntryAnswer::Nie;
    default:  // "Przerwij" or the window closed
        return EntryAnswer::Przerwij;
    }
}

void StatImportWindows::startAll(int maximum)
{
    if (!m_progress)
        m_progress = new TFormstop(m_parent);
    m_progress->setWindowTitle(Prompter::sectionCaption());
    m_progress->Label1->setText(QString::fromUtf8(importmsg::kProgress));
    m_progress->Button1->hide();
    // At least 1, as in the old-bank import, so an empty run still gives a normal bar.
    m_progress->ProgressBar1->setMaximum(std::max(1, maximum));
    m_progress->ProgressBar1->setValue(0);
    m_progress->show();
    QCoreApplication::processEvents();
}

void StatImportWindows::step()
{
    // Before "Wszystkie" there is no visible bar, so a step then does nothing.
    if (m_progress && m_progress->isVisible())
        m_progress->stepIt();
}

void StatImportWindows::finished(bool stored)
{
    // The window is only closed, and deleted in the destructor.
    if (m_progress)
        m_progress->close();
    if (stored)
        Q_EMIT m_data.bankWritten();
}

}
