/*
 * Keeps a working copy of the current schema row's settings in step with the schema dataset
 * reached through TFrData, and decides when that copy is reloaded, written into the row and
 * committed. loading_ marks the editor's own loads, posts and commits: change() does not count
 * them as edits, and schemaAfterScroll does not reload during them. copy_ stops WczytajSchemat
 * from replacing work_ while NowySchemat runs, and stops schemaBeforeScroll from posting.
 * ScopeGuards reset both flags on every way out of a block.
 */
#include "print/SchemaEditor.h"
#include "platform/FileFilters.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"

namespace pyt::print {

SchemaEditor::SchemaEditor(bank::TFrData &data, Prompter &prompter, SchemaView *view)
    : data_(data), prompter_(prompter), view_(view)
{
}

SchemaEditor::~SchemaEditor()
{
    // Clears the registration only if it still points at this editor, so a link set by another
    // editor is left in place.
    if (data_.schemaWindow() == this)
        data_.setSchemaWindow(nullptr);
}

bank::Dataset &SchemaEditor::schemas() const
{
    return *data_.IBDataSet_S;
}

void SchemaEditor::open()
{
    data_.setSchemaWindow(this);
    // An already open list is not reopened; its current row is loaded straight away.
    if (!schemas().isOpen())
        schemas().open();
    else
        WczytajSchemat();
}

void SchemaEditor::zamknij()
{
    schemas().close();
    data_.setSchemaWindow(nullptr);
}

void SchemaEditor::WczytajSchemat()
{
    // While a new schema is being created, work_ keeps the settings being copied into it.
    if (copy_)
        return;
    {
        // Set while the view is shown the new settings, so changes it passes back through change()
        // do not set Zmieniony.
        loading_ = true;
        const ScopeGuard done([this] { loading_ = false; });
        work_ = schemas().isOpen() && !schemas().isEmpty() ? UstawieniaWydruku::fromDataset(schemas()) : UstawieniaWydruku{};
        if (view_)
            view_->showSettings(work_);
    }
    // The redraw happens after the guard has cleared loading_.
    if (view_ && view_->isActiveView())
        view_->redrawPreview();
}

void SchemaEditor::zapiszschemat()
{
    bank::Dataset &s = schemas();
    // The row must be in editing before toDataset writes into it.
    if (!s.editing())
        s.edit();
    // The name belongs to the row (a new schema's name, or one typed into the grid); every other
    // column comes from the working settings, so a new schema is a full copy of the current one.
    UstawieniaWydruku u = work_;
    u.NAZWA = s.text(QStringLiteral("NAZWA"));
    u.toDataset(s);
    // The row now holds the working settings, so nothing is left unsaved.
    changed_ = false;
}

void SchemaEditor::store()
{
    bank::Dataset &s = schemas();
    // Nothing is stored when the list is closed, or when there is no change and no pending edit.
    if (!s.isOpen() || (!changed_ && !s.editing()))
        return;
    // Marks the post and commit as the editor's own, so a schemaAfterScroll they trigger does not
    // reload work_.
    loading_ = true;
    const ScopeGuard done([this] { loading_ = false; });
    if (!s.editing())
        s.edit();
    s.post();
    data_.commitRetaining();
}

void SchemaEditor::change(const std::function<void(UstawieniaWydruku &)> &fn, bool redraw)
{
    // The change is always applied to work_; while loading, only the marking and the redraw are
    // skipped.
    fn(work_);
    if (loading_)
        return;
    changed_ = true;
    if (redraw && view_)
        view_->redrawPreview();
}

void SchemaEditor::Nowy()
{
    bank::Dataset &s = schemas();
    {
        loading_ = true;
        const ScopeGuard done([this] { loading_ = false; });
        // Pending changes are posted before the new row is made, so they are not lost.
        if (changed_ && !s.editing())
            s.edit();
        if (s.editing())
            s.post();
        copy_ = true;
        // This guard clears copy_ before the block ends, so WczytajSchemat below loads the new
        // current row.
        const ScopeGuard uncopy([this] { copy_ = false; });
        data_.NowySchemat();
        data_.commitRetaining();
    }
    WczytajSchemat();
    if (view_)
        view_->focusGrid();
}

void SchemaEditor::Usun()
{
    bank::Dataset &s = schemas();
    // An empty list has nothing to delete, so no question is asked.
    if (s.isEmpty())
        return;
    if (!prompter_.yesNo(QString::fromUtf8(schemamsg::kDeleteQuestion), Icon::Warning))
        return;
    // The pending edit is dropped and changed_ cleared, so schemaBeforeScroll does not try to post
    // the row being removed.
    if (s.editing())
        s.cancel();
    changed_ = false;
    s.remove();
    data_.commitRetaining();
    // Loads the row that becomes current, or the defaults if the list is now empty.
    WczytajSchemat();
}

void SchemaEditor::ZPliku()
{
    FileDialog d;
    d.mode = FileDialog::Open;
    d.filter = filters::RtfIntroduction;
    const QString path = prompter_.chooseFile(d);
    // Whatever chooseFile returns is stored, and Zmieniony is set unless loading.
    change([&](UstawieniaWydruku &u) { u.PLIKWSTEP = path; }, false);
}

void SchemaEditor::schemaBeforePost()
{
    zapiszschemat();
}

void SchemaEditor::schemaBeforeScroll()
{
    // Changes are posted before leaving the row. This is skipped during a copy, which Nowy posts
    // itself.
    if (!changed_ || copy_)
        return;
    loading_ = true;
    const ScopeGuard done([this] { loading_ = false; });
    bank::Dataset &s = schemas();
    if (!s.editing())
        s.edit();
    s.post();
    data_.commitRetaining();
}

void SchemaEditor::schemaAfterScroll()
{
    // Scrolls caused by the editor's own posting or copying do not reload work_.
    if (!loading_)
        WczytajSchemat();
    // Any scroll ends a copy.
    copy_ = false;
}

void SchemaEditor::schemaBeforeClose()
{
    // store() is called only for changes here; a pending edit with no change is left to the
    // dataset's close.
    if (changed_)
        store();
}

void SchemaEditor::schemaAfterOpen()
{
    // A freshly opened list starts with no unsaved change.
    changed_ = false;
    schemas().setDisplayLabel(QStringLiteral("NAZWA"), QStringLiteral("Nazwa schematu"));
}

}  // namespace pyt::print
