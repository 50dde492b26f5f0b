/*
 * Builds the summary window. The lines are joined by newlines into a read-only, non-wrapping memo
 * that fills the window, with the cursor at the start. The window sizes itself from its parent's
 * screen, or from the primary screen when it has no parent, and frees itself when closed.
 */
#include "FPodsumowanie.h"
#include "testbuild/TestSummary.h"
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>

TFrmPodsumowanie *TFrmPodsumowanie::show(QWidget *parent, const QStringList &lines)
{
    auto *w = new TFrmPodsumowanie(parent, lines);
    w->QWidget::show();
    return w;
}

TFrmPodsumowanie::TFrmPodsumowanie(QWidget *parent, const QStringList &lines) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmPodsumowanie"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(pyt::testbuild::kSummaryCaption));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // One tab stop, ten average characters in: the counts line up before the names.
    Memo1->setTabStopDistance(QFontMetrics(Memo1->font()).averageCharWidth() * 10);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::Start);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Memo1);
    const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->geometry();
    // A third of the width and half the height. For example, 1920 × 1080 gives 640 × 540.
    resize(screen.width() * 2 / 6, screen.height() / 2);
}
