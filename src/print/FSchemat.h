#pragma once
// The print schema window "Schemat wydruku": the schema list (names edited in place), the five font
// slots, spacings, indents, the introduction file, the version title, the answer-schema boxes and a
// preview of a rendered task. Its rules are SchemaEditor's; the page setup is TFrmUstStr.
#include "print/SchemaEditor.h"
#include "print/SchemaWindowHost.h"
#include "rtf/Document.h"
#include <QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTextEdit;

namespace pyt::bank { class DatasetModel; }

namespace pyt::print {

class TFrmUstStr;

class TFrmSchemat : public QWidget, public SchemaView {
    Q_OBJECT
public:
    TFrmSchemat(bank::TFrData &data, Prompter &prompter, QWidget *parent = nullptr, SchemaWindowHost *host = nullptr);
    ~TFrmSchemat() override;

    SchemaEditor &editor() { return *ed_; }
    TFrmUstStr *pageSetup() const { return ust_; }
    // The test builder draws its first two tasks here instead of the samples (false: none drawn).
    void setPreviewHook(std::function<bool(rtf::Document &, const UstawieniaWydruku &)> hook) { hook_ = std::move(hook); }
    void zamknij();  // the bank closes: the list closes and the window goes
    // A schema is chosen while the list is open on one: also with the window hidden by its close
    // box, until the bank closes.
    bool schemaChosen() const;

    // SchemaView
    void showSettings(const UstawieniaWydruku &u) override;
    void redrawPreview() override;  // PokazPodglad
    bool isActiveView() const override;
    void focusGrid() override;

    void ZmienCzcionke(QChar slot);

    QTableView *DBGrid1;
    QPushButton *ButNowy, *ButUsun, *ButZPliku, *ButUstawienia;
    QPushButton *ButFN, *ButFT, *ButFL, *ButFW, *ButFE;
    QComboBox *ComboDystPW, *ComboDystWW, *ComboDystPP;
    QSpinBox *SpinIndB, *SpinUstaw1, *SpinIndI;
    QCheckBox *CheckKropki, *CheckSchematy, *CheckWordAutomat;
    QRadioButton *RadioNaPoczatku, *RadioPrzedTypami;
    QLabel *PanelWstep;
    QLineEdit *EditTekstWer;
    QTextEdit *RichEdit1;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void build();
    void enableByBoxes();

    std::unique_ptr<SchemaEditor> ed_;
    Prompter &prompter_;
    SchemaWindowHost noHost_;
    SchemaWindowHost *host_;
    bank::DatasetModel *model_ = nullptr;
    TFrmUstStr *ust_ = nullptr;
    std::function<bool(rtf::Document &, const UstawieniaWydruku &)> hook_;
};

}  // namespace pyt::print
