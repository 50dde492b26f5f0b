// The task editor's side of the text import: the file chosen and tried, the import's two buttons.
#include "FBaza.h"
#include "platform/FileFilters.h"
#include "platform/BringForward.h"
#include "import/FCzytaj.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include <QPushButton>

using namespace pyt;

namespace {
const QString kCaption = QStringLiteral("Pytalnik");
}

bool TFrmBaza::startImport(tasks::ImportSource &source)
{
    const bool started = m_import->start(source);
    showImportButtons();
    refresh();
    return started;
}

// The file is tried before the import window opens; an open import window is closed first when
// the user agrees.
void TFrmBaza::openTextImport()
{
    if (TFrmCzytaj *w = TFrmCzytaj::current()) {
        pyt::bringForward(w);
        if (Prompter::current().show({kCaption, QStringLiteral("Masz już otwarty plik danych. Zamknąć i otworzyć nowy?"), Icon::Question,
                                      Yes | No, Yes, true})
            != Yes)
            return;
        if (!w->close())
            return;
    }
    FileDialog d;
    d.mode = FileDialog::Open;
    d.caption = QStringLiteral("Otwórz plik tekstowy z zadaniami");
    d.filter = filters::TaskImport;
    const QString file = Prompter::current().chooseFile(d);
    if (file.isEmpty())
        return;
    const import::ImportFile f = import::readImportFile(file);
    if (!f.error.isEmpty()) {
        Prompter::current().show({kCaption, f.error, Icon::Error, Ok, Ok, true});
        return;
    }
    TFrmCzytaj::open(file, this, parentWidget());
}

void TFrmBaza::endImport()
{
    m_import->end();
    showImportButtons();
}

void TFrmBaza::importCommand(void (tasks::TaskImport::*command)())
{
    const ScopeGuard show([this] { showImportButtons(); });
    (m_import.get()->*command)();
    refresh();
}

void TFrmBaza::showImportButtons()
{
    const tasks::ImportButtons &b = m_import->buttons;
    m_kolejneItem->setVisible(b.visible);
    m_wpiszItem->setVisible(b.visible);
    ButKolejne->setText(b.kolejneCaption());
    auto emphasis = [](QPushButton *button, bool bold) {
        QFont f = button->font();
        f.setBold(bold);
        f.setItalic(!bold);
        button->setFont(f);
    };
    emphasis(ButKolejne, b.kolejneBold);
    emphasis(ButWpiszDoBazy, b.wpiszBold);
}
