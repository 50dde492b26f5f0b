#pragma once
// The page-setup window "Ustawienia strony": paper, orientation, margins, columns and the teacher's
// version. Every control but "Zamknij" follows the schema window's Word box.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace pyt::print {

class SchemaEditor;
struct UstawieniaWydruku;

class TFrmUstStr : public QWidget {
    Q_OBJECT
public:
    explicit TFrmUstStr(SchemaEditor &editor, QWidget *parent = nullptr);
    void showSettings(const UstawieniaWydruku &u);
    void setControlsEnabled(bool on);  // every control but "Zamknij"

    QComboBox *ComboPapier, *ComboOrientacja;
    QSpinBox *SpinLewy, *SpinPrawy, *SpinGorny, *SpinDolny;
    QSpinBox *SpinKolumny, *SpinOdstep, *SpinMnoznik;
    QCheckBox *CheckLinie, *CheckNieDziel, *CheckPustaIKol;
    QPushButton *ButZamknij;

Q_SIGNALS:
    void closing();

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    SchemaEditor &ed_;
    bool showing_ = false;
};

}  // namespace pyt::print
