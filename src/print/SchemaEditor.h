#pragma once
// The print schema window's rules without its widgets: the working settings of the current schema,
// `Zmieniony`, the loading and copy flags, and the schema dataset's handlers (it is the window's
// link with the data module). The window shows what it is told and passes every change through
// change().
//
//   SchemaEditor ed(data, prompter, &view);
//   ed.open();                                   // the schema list, back on the noted schema
//   ed.change([](UstawieniaWydruku &u) { u.INDI = 3; });
//   ed.store();                                  // on deactivation and close
#include "bank/WindowLinks.h"
#include "print/PrintSettings.h"
#include <functional>

namespace pyt { class Prompter; }
namespace pyt::bank { class TFrData; class Dataset; }

namespace pyt::print {

namespace schemamsg {
inline const char *const kDeleteQuestion = "Czy na pewno chcesz usunąć wybrany schemat wydruku?";
inline const char *const kNoIntroFile = "Nie wybrano pliku wstępu";
inline const char *const kReadError = "Błąd odczytu pliku";
}

// What the editor asks of the window showing it.
class SchemaView {
public:
    virtual ~SchemaView() = default;
    virtual void showSettings(const UstawieniaWydruku &u) { Q_UNUSED(u); }
    virtual void redrawPreview() {}
    virtual bool isActiveView() const { return false; }
    virtual void focusGrid() {}
};

class SchemaEditor : public bank::SchemaWindowLink {
public:
    SchemaEditor(bank::TFrData &data, Prompter &prompter, SchemaView *view = nullptr);
    ~SchemaEditor() override;

    bank::Dataset &schemas() const;
    void open();    // registers the link and opens the schema list
    void zamknij(); // closes the list and removes the link

    const UstawieniaWydruku &settings() const { return work_; }
    bool Zmieniony() const { return changed_; }
    bool loading() const { return loading_; }
    bool copying() const { return copy_; }

    void WczytajSchemat();
    void zapiszschemat();
    // Stores a schema being edited or changed (on deactivation, on close), committing retaining.
    void store();
    // A change of a setting: Zmieniony (unless loading) and the preview redrawn when redraw is set.
    void change(const std::function<void(UstawieniaWydruku &)> &fn, bool redraw = true);
    void Nowy();
    void Usun();
    void ZPliku();

    // The data module's handlers.
    void schemaBeforePost() override;
    void schemaBeforeScroll() override;
    void schemaAfterScroll() override;
    void schemaBeforeClose() override;
    void schemaAfterOpen() override;

private:
    bank::TFrData &data_;
    Prompter &prompter_;
    SchemaView *view_;
    UstawieniaWydruku work_;
    bool changed_ = false;
    bool loading_ = false;
    bool copy_ = false;
};

}  // namespace pyt::print
