#pragma once
// The text menu PopupWklej of the program's rich-text fields, shared by the task editor and the
// list editor: the three ways of pasting, "Wytnij", "Kopiuj", "Usuń", "Czcionka=Symbol",
// "Zmień czcionkę", "Indeks górny", "Indeks dolny". Ctrl+V in an attached field opens the menu at
// the caret with only the three ways of pasting. The commands act on the active field, the one
// last entered (or what `fallback` names before any was).
//
//   RichTextMenu menu(window, rtf::defaultTaskFormat(), [&](auto f) { run(f); });
//   menu.attach(MemoT);                      // and every other rich-text field
//   connect(ToolGorny, &QAction::triggered, [&] { menu.index(true, false); });
#include "rtf/Format.h"
#include "tasks/ListText.h"
#include <QPointer>
#include <QTextEdit>
#include <functional>

class QMenu;

// A rich-text field whose paste and context menu go through RichTextMenu.
class RichEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;
    std::function<void()> pasteRequested, entered;
    std::function<void(const QPoint &)> menuRequested;
    bool pasteMenuMode = true;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
};

class RichTextMenu : public QObject {
public:
    using Guard = std::function<void(const std::function<void()> &)>;
    // pasteFormat: the attributes "Wklej tekst niesformatowany" gives and whose size the partly
    // formatted paste takes; guard runs each command and shows its failure.
    RichTextMenu(QWidget *owner, const rtf::CharFormat &pasteFormat, Guard guard);

    void attach(RichEdit *edit);
    RichEdit *activeText() const;
    std::function<RichEdit *()> fallback;
    // Called when an attached field is entered (the owner puts its row into editing).
    std::function<void(RichEdit *)> entered;

    void paste(pyt::tasks::PasteMode mode);
    void changeFont();
    // From the menu one character is taken when nothing is selected; from a toolbar only a selection.
    void index(bool superscript, bool fromMenu);

    QMenu *PopupWklej;
    QList<QAction *> pasteItems;  // its first three items

private:
    void textCommand(const std::function<void(QTextCursor &)> &f, bool selectOne);
    QWidget *m_owner;
    rtf::CharFormat m_pasteFormat;
    Guard m_guard;
    QPointer<RichEdit> m_active;
};
