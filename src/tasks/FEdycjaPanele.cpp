// The list editor's panels: the answer schema and flags of a type, the introduction and pictures
// of a group, and the text menu of their rich-text fields.
#include "FEdycja.h"
#include "FPodglad.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "rtf/Reader.h"
#include "rtf/TextDocumentBridge.h"
#include "rtf/Writer.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::tasks;

// ---- the type's panel ----

void TFrmEdBaz::buildSchemaPanel()
{
    // Builds the type panel. The check boxes use clicked rather than toggled, so loadRow's
    // setChecked calls do not write back into the row; a click writes 1 or 0 into TYLKOJEDEN or
    // WARWYPISANE of the current row at once.
    PanelSchemat = new QWidget(this);
    auto *g = new QGridLayout(PanelSchemat);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Opis schematu udzielania odpowiedzi na ten typ zadania"), PanelSchemat), 0, 0, 1, 2);
    DBRichSchemat = new RichEdit(PanelSchemat);
    DBRichSchemat->setObjectName(QStringLiteral("DBRichSchemat"));
    g->addWidget(DBRichSchemat, 1, 0, 1, 2);
    DBCheckJeden = new QCheckBox(QStringLiteral("Tylko jeden wariant stanowi klucz odpowiedzi"), PanelSchemat);
    DBCheckWypis = new QCheckBox(QStringLiteral("Wszystkie warianty odpowiedzi są opisane indywidualnie"), PanelSchemat);
    g->addWidget(DBCheckJeden, 2, 0, 1, 2);
    g->addWidget(DBCheckWypis, 3, 0, 1, 2);
    DBEdit1 = new QLineEdit(PanelSchemat);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(2);
    // The pattern allows zero to two digits, so an empty text also reaches applyVariantCount.
    DBEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), DBEdit1));
    // The width holds three zeros plus 12 pixels, which leaves room for the two allowed digits and
    // the frame.
    DBEdit1->setFixedWidth(DBEdit1->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    g->addWidget(DBEdit1, 4, 0);
    g->addWidget(new QLabel(QStringLiteral("- Liczba wariantów odpowiedzi w zadaniu"), PanelSchemat), 4, 1);
    g->setColumnStretch(1, 1);
    connect(DBCheckJeden, &QCheckBox::clicked, this, [this](bool on) {
        guarded([&] { m_list.setValue(QStringLiteral("TYLKOJEDEN"), on ? 1 : 0); });
    });
    connect(DBCheckWypis, &QCheckBox::clicked, this, [this](bool on) {
        guarded([&] { m_list.setValue(QStringLiteral("WARWYPISANE"), on ? 1 : 0); });
    });
    // textEdited comes only from typing, not from setText. Restoring the stored value therefore
    // keeps any style sheet on the field, and the user's first keystroke drops it.
    connect(DBEdit1, &QLineEdit::textEdited, this, [this] { DBEdit1->setStyleSheet(QString()); });
    // editingFinished also fires on focus loss with nothing changed. isModified limits applying to
    // real edits, and both loadRow and applyVariantCount clear that flag.
    connect(DBEdit1, &QLineEdit::editingFinished, this, [this] {
        if (DBEdit1->isModified())
            applyVariantCount();
    });
    // Every document change, including the ones loadRow makes, arrives here. storeText's m_loading
    // check keeps loads from being written back.
    connect(DBRichSchemat->document(), &QTextDocument::contentsChanged, this,
            [this] { storeText(DBRichSchemat, QStringLiteral("SCHEMAT")); });
}

// Clearing the modified flag first means a second editingFinished (Enter, then focus loss) does
// not apply the same text twice. taken stays false unless setVariantCount returns true, and in
// that case the field shows ILEWARIANTOW again.
void TFrmEdBaz::applyVariantCount()
{
    DBEdit1->setModified(false);
    bool taken = false;
    guarded([&] { taken = m_rules.setVariantCount(DBEdit1->text()); });
    if (!taken)  // the field shows what the type keeps
        DBEdit1->setText(m_list.value(QStringLiteral("ILEWARIANTOW")).toString());
}

// ---- the group's panel ----

void TFrmEdBaz::buildIntroductionPanel()
{
    // Builds the group panel: the introduction editor on the left, and on the right a box with a
    // thumbnail, a scroll bar over the group's pictures and the export, preview, add and delete
    // buttons.
    PanelWstep = new QWidget(this);
    auto *g = new QGridLayout(PanelWstep);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Wstęp wspólny dla grupy zadań"), PanelWstep), 0, 0);
    DBRichEdWstep = new RichEdit(PanelWstep);
    DBRichEdWstep->setObjectName(QStringLiteral("DBRichEdWstep"));
    g->addWidget(DBRichEdWstep, 1, 0);
    GroupBMP = new QGroupBox(QStringLiteral("Dołączone ilustracje:"), PanelWstep);
    auto *b = new QGridLayout(GroupBMP);
    Image1 = new QLabel(GroupBMP);
    // A fixed 150x110 frame; setImage scales every picture into it.
    Image1->setFixedSize(150, 110);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    b->addWidget(Image1, 0, 0, 1, 2);
    ScrollBMP = new QScrollBar(Qt::Horizontal, GroupBMP);
    b->addWidget(ScrollBMP, 1, 0, 1, 2);
    SpeedZapiszBMP = new QPushButton(QStringLiteral("Eksport"), GroupBMP);
    SpeedZapiszBMP->setToolTip(QStringLiteral("Eksport ilustracji"));
    SpeedPodglad = new QPushButton(QStringLiteral("Podgląd"), GroupBMP);
    SpeedPodglad->setToolTip(QStringLiteral("Podgląd ilustracji"));
    ButtonDodajBMP = new QPushButton(QStringLiteral("Dodaj ilustrację"), GroupBMP);
    ButtonUsunBMP = new QPushButton(QStringLiteral("Usuń ilustrację"), GroupBMP);
    b->addWidget(SpeedZapiszBMP, 2, 0);
    b->addWidget(SpeedPodglad, 2, 1);
    b->addWidget(ButtonDodajBMP, 3, 0, 1, 2);
    b->addWidget(ButtonUsunBMP, 4, 0, 1, 2);
    // The picture box spans both grid rows of column 1, beside the label and the editor.
    g->addWidget(GroupBMP, 0, 1, 2, 1);
    connect(ButtonDodajBMP, &QPushButton::clicked, this, [this] { guarded([this] { ButtonDodajBMPClick(); }); });
    connect(ButtonUsunBMP, &QPushButton::clicked, this, [this] { guarded([this] { ButtonUsunBMPClick(); }); });
    connect(SpeedZapiszBMP, &QPushButton::clicked, this, [this] { guarded([this] { m_data.ZapiszBMP(*m_data.IBDataSet_BG); }); });
    // The preview gets m_image, the full picture that setImage kept, not the scaled thumbnail.
    // After clearImage it is null, and pokaz then opens nothing.
    connect(SpeedPodglad, &QPushButton::clicked, this, [this] { TFrmPodglad::pokaz(m_image, this); });
    // The bar's value is used as a row position in IBDataSet_BG. The picture is shown only when
    // moveTo succeeds. setPictureScrollBar blocks these signals, so its resets do not move the
    // dataset.
    connect(ScrollBMP, &QScrollBar::valueChanged, this, [this](int v) {
        guarded([&] {
            if (m_data.IBDataSet_BG->moveTo(v))
                m_data.PokazBitmape(*this, *m_data.IBDataSet_BG);
        });
    });
    connect(DBRichEdWstep->document(), &QTextDocument::contentsChanged, this,
            [this] { storeText(DBRichEdWstep, QStringLiteral("WSTEP")); });
}

// After DodajBMP reports an addition, JestBitmapa gets the same condition and group ID that
// loadRow gives it.
void TFrmEdBaz::ButtonDodajBMPClick()
{
    if (m_data.DodajBMP(*m_data.IBDataSet_BG, m_list))
        m_data.JestBitmapa(*this, QStringLiteral("BITMAPYGRUP WHERE NR_GRUPY = "), m_list.value(QStringLiteral("ID")));
}

// This does nothing on a closed or empty dataset. It asks first, with No as the default answer.
// commitRetaining stores the removal and keeps the transaction for the dataset. If the bar was not
// at 0, setValue(0) fires valueChanged and so moves the dataset to row 0 before JestBitmapa runs.
void TFrmEdBaz::ButtonUsunBMPClick()
{
    Dataset &pics = *m_data.IBDataSet_BG;
    if (!pics.isOpen() || pics.isEmpty())
        return;
    if (!Prompter::current().yesNo(QString::fromUtf8(listmsg::kDeletePicture), Icon::Warning, No))
        return;
    pics.remove();
    m_data.database().commitRetaining();
    ScrollBMP->setValue(0);
    m_data.JestBitmapa(*this, QStringLiteral("BITMAPYGRUP WHERE NR_GRUPY = "), m_list.value(QStringLiteral("ID")));
}

void TFrmEdBaz::clearImage()
{
    m_image = QImage();
    Image1->clear();
}

// The full picture is kept for the preview. The thumbnail keeps its aspect ratio, so a 600x200
// picture shows at 150x50.
void TFrmEdBaz::setImage(const QImage &image)
{
    m_image = image;
    Image1->setPixmap(QPixmap::fromImage(image).scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmEdBaz::setPictureButtonsEnabled(bool enabled)
{
    // Only the buttons that need a current picture are switched; adding stays available.
    for (QPushButton *b : {SpeedPodglad, SpeedZapiszBMP, ButtonUsunBMP})
        b->setEnabled(enabled);
}

void TFrmEdBaz::setPictureScrollBar(bool visible, int maximum)
{
    // Blocking signals keeps the visibility, maximum and value changes from firing valueChanged
    // and moving the pictures dataset.
    const QSignalBlocker quiet(ScrollBMP);
    ScrollBMP->setVisible(visible);
    ScrollBMP->setMaximum(maximum);
    ScrollBMP->setValue(0);
}

void TFrmEdBaz::setPictureCaption(const QString &caption)
{
    GroupBMP->setTitle(caption);
}

// ---- the current row into the panels, the panels into the row ----

void TFrmEdBaz::loadRow()
{
    const ListKind k = m_rules.kind();
    // Only types and groups have a panel, so every other list kind leaves here.
    if (k != ListKind::Types && k != ListKind::Groups)
        return;
    // The ScopeGuard clears m_loading even when reading the RTF throws. Without the flag, every
    // contentsChanged during a load would rewrite the field.
    m_loading = true;
    const ScopeGuard loaded([this] { m_loading = false; });
    auto load = [this](RichEdit *edit, const QString &field) {
        const QByteArray bytes = m_list.value(field).toByteArray();
        // An empty field clears the editor. Any other bytes are parsed as RTF into the editor's
        // document.
        if (bytes.isEmpty())
            edit->clear();
        else
            rtf::toTextDocument(rtf::read(bytes), *edit->document());
    };
    if (k == ListKind::Types) {
        load(DBRichSchemat, QStringLiteral("SCHEMAT"));
        // Only the value 1 checks a box; null, 0 or any other value shows it unchecked.
        DBCheckJeden->setChecked(m_list.value(QStringLiteral("TYLKOJEDEN")).toInt() == 1);
        DBCheckWypis->setChecked(m_list.value(QStringLiteral("WARWYPISANE")).toInt() == 1);
        DBEdit1->setText(m_list.value(QStringLiteral("ILEWARIANTOW")).toString());
        DBEdit1->setModified(false);
    } else {
        load(DBRichEdWstep, QStringLiteral("WSTEP"));
        // Pictures are looked up only when the groups list is open and has a row to take the ID
        // from.
        if (m_list.isOpen() && !m_list.isEmpty())
            m_data.JestBitmapa(*this, QStringLiteral("BITMAPYGRUP WHERE NR_GRUPY = "), m_list.value(QStringLiteral("ID")));
    }
}

void TFrmEdBaz::storeText(RichEdit *edit, const QString &field)
{
    // This skips loads, read-only editors and a list with no current row (-1). Otherwise the whole
    // document is written back as RTF on each change, so every keystroke rewrites the field.
    if (m_loading || edit->isReadOnly() || m_list.currentRow() < 0)
        return;
    guarded([&] { m_list.setValue(field, rtf::write(rtf::fromTextDocument(*edit->document()))); });
}

// ---- the text menu ----

void TFrmEdBaz::buildTextMenu()
{
    // The menu receives the scratch format and a callable that runs its actions through guarded.
    // PopupWklej and pasteItems are copied out of it for use by the form.
    m_textMenu = new RichTextMenu(this, scratchFormat(), [this](const std::function<void()> &f) { guarded(f); });
    PopupWklej = m_textMenu->PopupWklej;
    pasteItems = m_textMenu->pasteItems;
    // The fallback picks the schema editor for the types list and the introduction editor for
    // every other kind.
    m_textMenu->fallback = [this] { return m_rules.kind() == ListKind::Types ? DBRichSchemat : DBRichEdWstep; };
    // Entering an editable editor while a row is current puts the list into editing through
    // m_list.edit().
    m_textMenu->entered = [this](RichEdit *e) {
        if (!e->isReadOnly() && m_list.currentRow() >= 0)
            guarded([this] { m_list.edit(); });
    };
    connect(ToolButtonD, &QAction::triggered, this, [this] { guarded([this] { m_textMenu->index(false, false); }); });
    connect(ToolButtonG, &QAction::triggered, this, [this] { guarded([this] { m_textMenu->index(true, false); }); });
    connect(ToolButtonC, &QAction::triggered, this, [this] { guarded([this] { m_textMenu->changeFont(); }); });
    // Both editors are attached whatever the list kind; only the panel that loadRow fills holds
    // the row's text.
    for (RichEdit *e : {DBRichSchemat, DBRichEdWstep})
        m_textMenu->attach(e);
}

void TFrmEdBaz::paste(PasteMode mode)
{
    m_textMenu->paste(mode);
}
