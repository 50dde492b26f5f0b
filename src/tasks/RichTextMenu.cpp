/*
 * Routes the paste, context-menu and focus events of each attached RichEdit into one shared popup
 * menu, whose commands act on the field last entered. RichEdit only forwards these events to
 * callbacks that attach() installs. Each callback records its field as m_active before acting, and
 * every command finds its target through activeText(). Each menu command runs inside the caller's
 * guard. Commands that change text skip read-only fields.
 */
#include "RichTextMenu.h"
#include "rtf/TextDocumentBridge.h"
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QMenu>

using namespace pyt;
using namespace pyt::tasks;

// While pasteMenuMode is on and attach has installed a handler, inserting MIME data opens the
// paste menu instead; otherwise Qt's default insertion runs.
void RichEdit::insertFromMimeData(const QMimeData *source)
{
    if (pasteMenuMode && pasteRequested)
        pasteRequested();
    else
        QTextEdit::insertFromMimeData(source);
}

// Qt's own context menu is never shown; without a handler a right click does nothing.
void RichEdit::contextMenuEvent(QContextMenuEvent *e)
{
    if (menuRequested)
        menuRequested(e->globalPos());
}

void RichEdit::focusInEvent(QFocusEvent *e)
{
    // The base handler runs first, so the field already has focus when entered fires.
    QTextEdit::focusInEvent(e);
    if (entered)
        entered();
}

RichTextMenu::RichTextMenu(QWidget *owner, const rtf::CharFormat &pasteFormat, Guard guard)
    : QObject(owner), m_owner(owner), m_pasteFormat(pasteFormat), m_guard(std::move(guard))
{
    PopupWklej = new QMenu(owner);
    const std::pair<const char *, PasteMode> pastes[] = {
        {"Wklej tekst niesformatowany", PasteMode::Unformatted},
        {"Wklej tekst częściowo sformatowany", PasteMode::PartlyFormatted},
        {"Wklej tekst sformatowany-NIEZALECANE", PasteMode::Formatted},
    };
    for (const auto &[text, mode] : pastes) {
        QAction *a = PopupWklej->addAction(QString::fromUtf8(text));
        // Each mode is captured by value so that every action pastes with its own mode.
        connect(a, &QAction::triggered, this, [this, m = mode] { m_guard([&] { paste(m); }); });
        // pasteItems holds exactly these three actions, which the paste request uses to hide every
        // other item.
        pasteItems << a;
    }
    auto item = [this](const char *text, std::function<void()> f) {
        connect(PopupWklej->addAction(QString::fromUtf8(text)), &QAction::triggered, this, [this, f] { m_guard(f); });
    };
    item("Wytnij", [this] { if (RichEdit *e = activeText()) e->cut(); });
    item("Kopiuj", [this] { if (RichEdit *e = activeText()) e->copy(); });
    // Both pass false: Usuń needs no extra character, and symbolFont selects one itself.
    item("Usuń", [this] { textCommand([](QTextCursor &c) { c.removeSelectedText(); }, false); });
    item("Czcionka=Symbol", [this] { textCommand([](QTextCursor &c) { symbolFont(c); }, false); });
    item("Zmień czcionkę", [this] { changeFont(); });
    item("Indeks górny", [this] { index(true, true); });
    item("Indeks dolny", [this] { index(false, true); });
}

void RichTextMenu::attach(RichEdit *e)
{
    // Each field's callbacks capture that field, so the menu follows whichever one was last
    // focused, right-clicked or pasted into.
    e->entered = [this, e] {
        m_active = e;
        if (entered)
            entered(e);
    };
    e->menuRequested = [this, e](const QPoint &at) {
        m_active = e;
        PopupWklej->exec(at);
    };
    e->pasteRequested = [this, e] {
        m_active = e;
        // The paste request offers only the three ways of pasting.
        const QList<QAction *> all = PopupWklej->actions();
        for (QAction *a : all)
            a->setVisible(pasteItems.contains(a));
        // The menu opens at the caret's bottom-right corner, mapped from viewport to screen
        // coordinates; exec blocks until the menu closes, so the items become visible again only
        // afterwards.
        PopupWklej->exec(e->viewport()->mapToGlobal(e->cursorRect().bottomRight()));
        for (QAction *a : all)
            a->setVisible(true);
    };
}

// m_active is a QPointer, so a destroyed field reads as null and fallback is asked instead.
RichEdit *RichTextMenu::activeText() const
{
    if (m_active)
        return m_active;
    return fallback ? fallback() : nullptr;
}

void RichTextMenu::textCommand(const std::function<void(QTextCursor &)> &f, bool selectOne)
{
    RichEdit *e = activeText();
    if (!e || e->isReadOnly())
        return;
    QTextCursor c = e->textCursor();
    // selectOne widens an empty selection to the next character before the command runs.
    if (selectOne && !c.hasSelection())
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    f(c);
    // The changed cursor is written back so the field shows the command's resulting selection.
    e->setTextCursor(c);
}

void RichTextMenu::index(bool superscript, bool fromMenu)
{
    textCommand([superscript](QTextCursor &c) { UstawIndeks(c, superscript); }, fromMenu);
}

void RichTextMenu::paste(PasteMode mode)
{
    RichEdit *e = activeText();
    // The source given to insertFromMimeData is not used here; the paste reads the system
    // clipboard at the moment a mode is chosen.
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!e || e->isReadOnly() || !mime)
        return;
    QTextCursor c = e->textCursor();
    pasteInto(c, *mime, mode, m_pasteFormat);
    e->setTextCursor(c);
}

void RichTextMenu::changeFont()
{
    RichEdit *e = activeText();
    if (!e || e->isReadOnly())
        return;
    bool ok = false;
    // The dialog starts from the font at the caret; cancelling it leaves the text unchanged.
    const QFont f = QFontDialog::getFont(&ok, e->textCursor().charFormat().font(), m_owner);
    if (!ok)
        return;
    QTextCharFormat cf;
    cf.setFont(f);
    // For example, 10.5 points is stored as 21 half-points; the int cast drops any finer fraction.
    cf.setProperty(rtf::HalfPointsProperty, int(f.pointSizeF() * 2));
    e->mergeCurrentCharFormat(cf);
}
