/*
 * Puts the program's Prompter requests on screen with Qt widgets: message boxes, text input, file
 * and folder dialogs, font and colour choice, and balloon tooltips. Each request first checks
 * whether it runs off the application's thread. If so, it runs itself again on that thread through
 * a blocking queued call and returns that answer. Dialogs are parented to whichever window is
 * active, and ButtonMap translates both ways between the program's Button flags and Qt's standard
 * buttons.
 */
#include "QtPrompter.h"
#include <QAction>
#include <QCursor>
#include <QToolBar>
#include <QToolTip>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QRegularExpression>
#include <QFontDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>
#include <QMessageBox>
#include <utility>

namespace pyt {

namespace {
// One pair per button: it adds the box's buttons, picks the default and maps the clicked Qt button
// back.
constexpr std::pair<Button, QMessageBox::StandardButton> ButtonMap[] = {
    {Ok, QMessageBox::Ok},         {Cancel, QMessageBox::Cancel},     {Yes, QMessageBox::Yes},
    {No, QMessageBox::No},         {Abort, QMessageBox::Abort},       {Retry, QMessageBox::Retry},
    {Ignore, QMessageBox::Ignore}, {YesToAll, QMessageBox::YesToAll}, {NoToAll, QMessageBox::NoToAll},
};

QMessageBox::Icon qtIcon(Icon i)
{
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QWidget *parentWindow()
{
    // Null when no window is active; the dialog is then a top-level window.
    return QApplication::activeWindow();
}

// Windows live on the program's main thread. Work moved off it (an import, a download) may still
// need to ask or tell: the question is put to the main thread and the asking thread waits for
// the answer.
bool offWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // False while no application object exists, so such calls run directly.
    return app && QThread::currentThread() != app->thread();
}
template<class F>
auto onWindowThread(F ask)
{
    // The answer starts default-constructed and is filled on the main thread. The captured
    // references stay valid because the caller waits until the lambda has run. This is reached
    // only when offWindowThread is true: a blocking queued call from the application's own thread
    // would deadlock.
    decltype(ask()) answer{};
    QMetaObject::invokeMethod(qApp, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}
}

bool installQtTranslations()
{
    // Parented to qApp, so it lives as long as the application. It is deleted when no qtbase_pl
    // translation loads, and the function then returns false.
    auto *tr = new QTranslator(qApp);
    if (!tr->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete tr;
        return false;
    }
    return QCoreApplication::installTranslator(tr);
}

Button QtPrompter::show(const Message &m)
{
    if (offWindowThread())
        return onWindowThread([&] { return show(m); });
    QMessageBox box(qtIcon(m.icon), m.caption, m.text, QMessageBox::NoButton, parentWindow());
    for (auto [ours, qt] : ButtonMap)
        if (m.buttons & ours)
            box.addButton(qt);
    for (auto [ours, qt] : ButtonMap)
        if (m.defaultButton == ours)
            box.setDefaultButton(qt);
    if (m.stayOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // exec returns the clicked standard button's value, which ButtonMap turns back into a Button.
    const int clicked = box.exec();
    for (auto [ours, qt] : ButtonMap)
        if (clicked == qt)
            return ours;
    // Closed without a button (Escape, window close): the box's escape answer.
    if (m.buttons & Cancel)
        return Cancel;
    if (m.buttons & No)
        return No;
    // Example: a Yes|No box closed with Escape gives No. With neither Cancel nor No, Ok is given
    // when the box had it, else NoButton.
    return (m.buttons & Ok) ? Ok : NoButton;
}

std::optional<QString> QtPrompter::input(const QString &caption, const QString &prompt, const QString &value,
                                         bool password)
{
    if (offWindowThread())
        return onWindowThread([&] { return input(caption, prompt, value, password); });
    bool ok = false;
    const QString v = QInputDialog::getText(parentWindow(), caption, prompt,
                                            password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    // A cancelled dialog gives nullopt, while an accepted empty text gives an empty string.
    if (!ok)
        return std::nullopt;
    return v;
}

QString QtPrompter::chooseFile(const FileDialog &d)
{
    if (offWindowThread())
        return onWindowThread([&] { return chooseFile(d); });
    QFileDialog dlg(parentWindow(), d.caption, d.folder, d.filter);
    switch (d.mode) {
    case FileDialog::Open:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialog::Save:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The overwrite question is suppressed unless confirmOverwrite is set.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !d.confirmOverwrite);
        break;
    case FileDialog::Folder:
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!d.defaultSuffix.isEmpty()) {
        dlg.setDefaultSuffix(d.defaultSuffix);
        // A name typed without an extension takes the one of the filter chosen.
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString &filter) {
            // Example: the filter "Tekst (*.txt)" yields "txt". A filter without a "*.ext" keeps
            // the suffix set before.
            static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
            const QRegularExpressionMatch m = pattern.match(filter);
            if (m.hasMatch())
                dlg.setDefaultSuffix(m.captured(1));
        });
    }
    if (!d.fileName.isEmpty())
        dlg.selectFile(d.fileName);
    if (d.selectedFilter && !d.selectedFilter->isEmpty())
        dlg.selectNameFilter(*d.selectedFilter);
    // Cancelled or with no file chosen, the result is empty; selectedFilter is written back only
    // after acceptance.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    if (d.selectedFilter)
        *d.selectedFilter = dlg.selectedNameFilter();
    return dlg.selectedFiles().constFirst();
}

}

namespace pyt {
std::optional<FontChoice> QtPrompter::chooseFont(const FontChoice &initial)
{
    if (offWindowThread())
        return onWindowThread([&] { return chooseFont(initial); });
    // An empty family becomes Arial and a size of 0 or less becomes 10.
    QFont f(initial.family.isEmpty() ? QStringLiteral("Arial") : initial.family, initial.pointSize > 0 ? initial.pointSize : 10);
    f.setBold(initial.bold);
    f.setItalic(initial.italic);
    f.setUnderline(initial.underline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, parentWindow(), QStringLiteral("Czcionka"));
    if (!ok)
        return std::nullopt;
    // The colour is asked only after the font is accepted. Cancelling it keeps initial.rgb and
    // still returns the new font. The mask drops alpha: 0xFF112233 becomes 0x112233.
    const QColor c = QColorDialog::getColor(QColor::fromRgb(initial.rgb), parentWindow(), QStringLiteral("Kolor czcionki"));
    FontChoice out{chosen.family(), chosen.pointSize(), chosen.bold(), chosen.italic(), chosen.underline(),
                   c.isValid() ? (c.rgb() & 0xFFFFFF) : initial.rgb};
    return out;
}
}

namespace pyt {
// A tooltip under the anchoring control (a toolbar button found by its object name), else at
// the mouse; the title in bold above the text.
void QtPrompter::balloon(const Balloon &b)
{
    if (offWindowThread()) {
        // The lambda returns true only to give onWindowThread an answer type it can
        // default-construct.
        onWindowThread([&] { balloon(b); return true; });
        return;
    }
    QWidget *anchor = nullptr;
    // Each top-level window's toolbars are searched for an action with the anchor's object name,
    // and a later match replaces an earlier one. The search stops at the first window whose match
    // is visible.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QToolBar *bar : top->findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (a->objectName() == b.anchor && bar->widgetForAction(a))
                    anchor = bar->widgetForAction(a);
        if (anchor && anchor->isVisible())
            break;
    }
    // The bottom centre of the anchor: for a 32 by 24 button, local (16, 24) mapped to the screen.
    const QPoint at = anchor && anchor->isVisible() ? anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()))
                                                    : QCursor::pos();
    // Title and text are escaped, so markup in them shows literally; only the line feeds become
    // line breaks.
    const QString html = QStringLiteral("<b>%1</b><br>%2").arg(b.title.toHtmlEscaped(),
                                                              b.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    QToolTip::showText(at, html, anchor, QRect(), b.msecs);
}
}

