#pragma once
// The window "Wyszukiwanie zadań podobnych": its options become SimilarOptions, the selection and
// the visible task come from the data module's task query, and the search runs on a
// SimilarWorker over the plain texts read when "Szukaj" is pressed. Progress and the result come
// back through signals, so the window stays alive and "Przerwij" ends the search at once.
//
//   TFrmKlony *w = TFrmKlony::open(data, parent, &host);   // one instance, not modal
//
// "Idź do pierwszego zadania spełniającego zadane kryteria" shows the first similar task in the
// task editor; "Zgromadź wszystkie znalezione zadania jako nowy test" hands the tasks found to
// the host's test builder.
#include "quality/SimilarSearch.h"
#include "quality/SimilarWindowHost.h"
#include <QGroupBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace pyt::bank { class TFrData; }
namespace pyt::quality { class SimilarWorker; }

// A captioned group of radio buttons chosen by index.
class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString &name, const QString &caption, const QStringList &items, int index, QWidget *parent);
    int itemIndex() const;
    void setItemIndex(int index);
    QButtonGroup *buttons() const { return m_buttons; }

private:
    QButtonGroup *m_buttons;
};

namespace pyt::quality::similarmsg {
// The status line after a search: ended or stopped, with the number of tasks found (each task
// that has a similar one, counted once).
QString status(bool stopped, int found);
// After "Zgromadź wszystkie znalezione zadania jako nowy test": how many tasks were found and
// how many went into the test.
QString gathered(int found, int added);
}

class TFrmKlony : public QWidget {
    Q_OBJECT
public:
    // The one window: created on first use, brought forward afterwards, released when closed. A
    // host given replaces the one in use; without any the window keeps its defaults.
    static TFrmKlony *open(pyt::bank::TFrData &data, QWidget *parent = nullptr,
                           pyt::quality::SimilarWindowHost *host = nullptr);
    static TFrmKlony *current();
    ~TFrmKlony() override;

    bool searching() const { return m_worker != nullptr; }
    // The outcome of the last search that ended.
    const pyt::quality::SimilarResult &lastResult() const { return m_result; }
    // Where the plain texts come from; by default every task of the open bank is read.
    using TextsSource = std::function<std::shared_ptr<const pyt::quality::SearchBank>()>;
    void setTextsSource(TextsSource source) { m_texts = std::move(source); }

    TRadioGroup *RadioCel, *RadioStartCel, *RadioZakres, *RadioStartZakres, *RadioAkcja, *RadioTekst;
    QCheckBox *CheckTyp;
    QLabel *Label1;
    QSpinBox *SpinEdit1;
    QProgressBar *Gauge1;
    QLabel *Label3;
    QPushButton *ButSzukaj, *Button2, *ButtonPomoc, *Button1;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    TFrmKlony(pyt::bank::TFrData &data, QWidget *parent);
    void build();
    pyt::quality::SimilarOptions options() const;
    pyt::quality::SearchScope scope() const;
    void ButSzukajClick();
    void setSearching(bool on);
    void showProgress(qint64 position, qint64 maximum);
    void searchFinished(const pyt::quality::SimilarResult &result);

    pyt::bank::TFrData &m_data;
    pyt::quality::SimilarWindowHost *m_host;
    TextsSource m_texts;
    pyt::quality::SimilarWorker *m_worker = nullptr;
    pyt::quality::SimilarResult m_result;
};
