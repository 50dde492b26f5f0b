// The window "Ocena testu".
#include "FOcena.h"
#include "AnswersCsv.h"
#include "bank/BankDatabase.h"
#include "bank/FData.h"
#include "import/StatImportWindows.h"
#include "import/statstop.h"
#include "platform/BringForward.h"
#include "platform/HelpPages.h"
#include "platform/Prompter.h"
#include "tasks/History.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cmath>

namespace pyt::scoring {

namespace {

// The one open window. The QPointer turns null when the window, deleted on close, goes away, so
// open() builds a new one next time.
QPointer<TFrmOcena> g_window;

constexpr int kFirstTask = 2;  // the grid's columns: "Uczeń", "Wersja", then the tasks
constexpr int kHelpContext = 1600;

const char *const kCaption = "Ocena testu";
const char *const kScaleHint = "Domyślna skala: 1 poniżej 30%, 2 od 30%, 3 od 50%, 4 od 70%, 5 od 90%, 6 od 98% wyniku.";
const char *const kKeys = "Litera – odpowiedź i następne zadanie; Shift+litera – dopisanie litery (wielokrotny wybór); "
                          "spacja lub „-” – opuszczenie; cyfra w kolumnie „Wersja” – wersja; Enter – następny uczeń.";

// Items in the result tables can be selected but not edited.
QTableWidgetItem *readOnly(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    i->setTextAlignment(align);
    return i;
}

// clear() drops the items and headers too. Rows shorter than the headers leave their last cells
// without items; the first column is left-aligned and the rest centred.
void fillTable(QTableWidget *t, const QStringList &headers, const QList<QStringList> &rows)
{
    t->clear();
    t->setColumnCount(int(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            t->setItem(r, c, readOnly(rows[r][c], c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter));
    t->resizeColumnsToContents();
}

}

// ---- the grid of answers

void AnswerGrid::addPupilRow()
{
    // Every cell of a new row gets an item, so item(r, c) is not null for rows made here and
    // fillGrid can write into them directly.
    const int r = rowCount();
    insertRow(r);
    for (int c = 0; c < columnCount(); ++c) {
        auto *i = new QTableWidgetItem;
        if (c > 0)
            i->setTextAlignment(Qt::AlignCenter);
        setItem(r, c, i);
    }
}

// A cell may lack an item after clear(), so one is created first. Setting the text emits
// itemChanged, which recomputes the scores unless the window is filling the grid.
void AnswerGrid::setCell(int row, int column, const QString &text)
{
    if (!item(row, column))
        setItem(row, column, new QTableWidgetItem);
    item(row, column)->setText(text);
}

// A new row is appended only past the last one; with no current row (currentRow −1) the first row
// is taken.
void AnswerGrid::nextPupil()
{
    const int r = currentRow() + 1;
    if (r >= rowCount())
        addPupilRow();
    setCurrentCell(r, 0);
}

// After the name is typed, the cursor moves to the version; an edit cancelled with
// RevertModelCache leaves it where it is.
void AnswerGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableWidget::closeEditor(editor, hint);
    if (hint != QAbstractItemDelegate::RevertModelCache && currentColumn() == 0)
        setCurrentCell(currentRow(), 1);  // the name typed, the version comes next
}

void AnswerGrid::keyPressEvent(QKeyEvent *e)
{
    // r and c are −1 when no cell is current.
    const int r = currentRow(), c = currentColumn();
    const QString text = e->text().toUpper();
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // While an editor is open, or when no cell is current, keys go to the table unchanged.
    if (r < 0 || c < 0 || state() == QAbstractItemView::EditingState) {
        QTableWidget::keyPressEvent(e);
        return;
    }
    // Enter in the name column goes on to the version; anywhere else it goes to the next pupil,
    // adding a row past the last.
    if (enter) {
        if (c == 0)
            setCurrentCell(r, 1);
        else
            nextPupil();
        return;
    }
    // A version takes a single key, so 0 stands for version 10. The cursor then moves to the first
    // task, if there is one.
    if (c == 1 && text.size() == 1 && text[0].isDigit()) {
        setCell(r, 1, text == QLatin1String("0") ? QStringLiteral("10") : text);
        if (columnCount() > kFirstTask)
            setCurrentCell(r, kFirstTask);
        return;
    }
    if (c >= kFirstTask) {
        const QChar ch = text.isEmpty() ? QChar() : text[0];
        // slots is the number of answer letters: with 4, A to D are answers and E is not; with 0
        // no letter is.
        if (ch >= u'A' && ch.unicode() < u'A' + slots) {
            const QString now = item(r, c) ? item(r, c)->text() : QString();
            if (e->modifiers() & Qt::ShiftModifier) {
                // Shift toggles a letter and keeps the letters sorted: "AC" with Shift+B gives
                // "ABC", then Shift+A gives "BC". The cursor stays for more letters.
                QString letters = now.contains(ch) ? QString(now).remove(ch) : now + ch;
                std::sort(letters.begin(), letters.end());
                setCell(r, c, letters);
            } else {
                // A plain letter replaces the cell and moves on; in the last column the cursor
                // stays.
                setCell(r, c, QString(ch));
                if (c + 1 < columnCount())
                    setCurrentCell(r, c + 1);
            }
            return;
        }
        if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Minus) {
            setCell(r, c, QString());
            if (c + 1 < columnCount())
                setCurrentCell(r, c + 1);
            return;
        }
        if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
            setCell(r, c, QString());
            return;
        }
        // Other printable keys are swallowed, so in a task column they do not open an editor
        // through the AnyKeyPressed trigger.
        if (!text.isEmpty() && text[0].isPrint())
            return;  // another character is no answer
    }
    if (c == 1 && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) {
        setCell(r, 1, QString());
        return;
    }
    // Arrows, Tab and typing in the name column reach the table, where the AnyKeyPressed trigger
    // set in build() lets a typed name open the editor.
    QTableWidget::keyPressEvent(e);
}

// ---- the charts

TotalsHistogram::TotalsHistogram(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Histogram"));
    setMinimumSize(320, 220);
}

// Rebuilds the bars from scratch on each call, counting only scored pupils, and repaints.
void TotalsHistogram::setScore(const TestScore &score)
{
    labels.clear();
    counts.clear();
    const double max = score.maximum;
    // With no positive maximum no bars are made, and paintEvent draws the title alone.
    if (max > 0) {
        // An integral maximum up to 30 gets one bar per point, from 0 to max; any other gets ten
        // percent bars. With maximum 20 there are 21 bars, and a total of 7.5 lands in bar 7.
        const bool perPoint = max <= 30 && std::floor(max) == max;
        const int bins = perPoint ? int(max) + 1 : 10;
        for (int b = 0; b < bins; ++b) {
            labels << (perPoint ? QString::number(b) : QStringLiteral("%1–%2%").arg(b * 10).arg(b == 9 ? 100 : b * 10 + 9));
            counts << 0;
        }
        for (const PupilResult &p : score.pupils) {
            if (!p.scored())
                continue;
            // The 1e-9 lets a summed total such as 2.9999999999 count as 3. A percent of 100 gives
            // bar 10, which the clamp puts into the last bar, labelled 90–100%.
            const int b = perPoint ? int(std::floor(std::max(0.0, p.total) + 1e-9)) : int(std::floor(std::clamp(p.percent, 0.0, 100.0) / 10));
            ++counts[std::clamp(b, 0, bins - 1)];
        }
    }
    update();
}

void TotalsHistogram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = p.fontMetrics();
    p.drawText(QRect(0, 4, width(), fm.height()), Qt::AlignHCenter, QStringLiteral("Rozkład wyników uczniów (punkty)"));
    if (counts.isEmpty())
        return;
    // The plot leaves a text line for the title above and for the labels below, and room on the
    // left for three-digit counts.
    const int top = fm.height() + 12, bottom = height() - fm.height() - 8, left = fm.horizontalAdvance(QStringLiteral("000")) + 10,
              right = width() - 10;
    // At least 1, so an all-zero histogram does not divide by zero.
    const int most = std::max(1, *std::max_element(counts.begin(), counts.end()));
    p.setPen(palette().color(QPalette::Text));
    p.drawLine(left, bottom, right, bottom);
    p.drawLine(left, top, left, bottom);
    // Tick labels come every fifth of the tallest bar, at least every 1: a tallest bar of 12 gives
    // 0, 2, 4 … 12.
    for (int v = 0; v <= most; v += std::max(1, most / 5)) {
        const int y = bottom - (bottom - top) * v / most;
        p.drawText(QRect(0, y - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    // Each bar takes 80% of its slot, centred with 10% free on each side.
    const double w = double(right - left) / counts.size();
    for (int b = 0; b < counts.size(); ++b) {
        const int h = (bottom - top) * counts[b] / most;
        const QRectF bar(left + b * w + w * 0.1, bottom - h, w * 0.8, h);
        p.fillRect(bar, QColor(70, 130, 180));
        // A label is drawn when it fits its slot; when labels are crowded, only the even bars keep
        // theirs.
        if (w > fm.horizontalAdvance(labels[b]) + 2 || b % 2 == 0)
            p.drawText(QRectF(left + b * w - 10, bottom + 2, w + 20, fm.height()), Qt::AlignHCenter, labels[b]);
    }
}

TasksScatter::TasksScatter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Wykres"));
    setMinimumSize(320, 220);
}

void TasksScatter::setStats(const std::vector<ItemStat> &s, const QString &name)
{
    stats = s;
    powerName = name;
    update();
}

void TasksScatter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = p.fontMetrics();
    p.drawText(QRect(0, 4, width(), fm.height()), Qt::AlignHCenter, QStringLiteral("Łatwość (poziomo) i moc różnicująca (pionowo) zadań"));
    // The left margin fits "−1,0", and the right one keeps half of "100%" so the last tick label
    // stays inside.
    const int top = fm.height() + 12, bottom = height() - fm.height() - 8, left = fm.horizontalAdvance(QStringLiteral("−1,0")) + 10,
              right = width() - fm.horizontalAdvance(QStringLiteral("100%")) / 2 - 6;
    // Easiness 0–100% runs left to right. Power runs from 1 at the top to −1 at the bottom, so
    // y(0) is the middle line.
    auto x = [&](double easiness) { return left + (right - left) * easiness / 100.0; };
    auto y = [&](double power) { return top + (bottom - top) * (1 - power) / 2.0; };
    // The band of good tasks: moderate easiness, power of 0.3 and more.
    p.fillRect(QRectF(QPointF(x(30), y(1)), QPointF(x(80), y(0.3))), QColor(220, 240, 220));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(QPointF(left, y(0)), QPointF(right, y(0)));
    p.setPen(palette().color(QPalette::Text));
    p.drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    for (double v : {-1.0, -0.5, 0.0, 0.5, 1.0})
        p.drawText(QRectF(0, y(v) - fm.height() / 2.0, left - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter, number(v, 1));
    for (int e = 0; e <= 100; e += 20)
        p.drawText(QRectF(x(e) - 20, bottom + 2, 40, fm.height()), Qt::AlignHCenter, QStringLiteral("%1%").arg(e));
    QList<QPointF> placed;
    for (const ItemStat &s : stats) {
        // Tasks without a key are left off the chart.
        if (!s.scored)
            continue;
        const QPointF at(x(s.easiness), y(s.power));
        // Tasks at the same place get their numbers one under another.
        int same = 0;
        // Earlier points within 8 pixels (Manhattan distance) count as the same place; each one
        // pushes this number one text line lower.
        for (const QPointF &q : placed)
            same += (q - at).manhattanLength() < 8;
        placed << at;
        // Tasks with a power under 0.2 are marked in red.
        p.setBrush(s.power < 0.2 ? QColor(200, 60, 60) : QColor(40, 110, 170));
        p.setPen(Qt::NoPen);
        p.drawEllipse(at, 4, 4);
        p.setPen(palette().color(QPalette::Text));
        // Numbers are row + 1, matching the "Nr" column of the task table.
        p.drawText(at + QPointF(6, -3 + same * fm.height()), QString::number(s.row + 1));
    }
}

// ---- the window

TFrmOcena *TFrmOcena::open(bank::TFrData *data, QWidget *parent)
{
    // data and parent count only when the window is made; later calls bring the existing window
    // forward.
    if (!g_window)
        g_window = new TFrmOcena(data, parent);
    pyt::bringForward(g_window);
    return g_window;
}

TFrmOcena *TFrmOcena::current()
{
    return g_window;
}

TFrmOcena::TFrmOcena(bank::TFrData *data, QWidget *parent) : QWidget(parent, Qt::Window), m_data(data)
{
    setObjectName(QStringLiteral("FrmOcena"));
    setWindowTitle(QString::fromUtf8(kCaption));
    // Closing deletes the window, which also clears g_window.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    resize(1100, 680);
}

TFrmOcena::~TFrmOcena() = default;

void TFrmOcena::build()
{
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    LabelKlucz = new QLabel(QStringLiteral("Nie wczytano klucza testu."), this);
    LabelKlucz->setObjectName(QStringLiteral("LabelKlucz"));
    ButKlucz = button("ButKlucz", QStringLiteral("Otwórz klucz testu…"));
    EdData = new QDateEdit(QDate::currentDate(), this);
    EdData->setObjectName(QStringLiteral("EdData"));
    EdData->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EdData->setCalendarPopup(true);
    // The scale field starts with the default school scale as text.
    EdSkala = new QLineEdit(GradeScale::polishSchool().text(), this);
    EdSkala->setObjectName(QStringLiteral("EdSkala"));
    LabelSkala = new QLabel(QString::fromUtf8(kScaleHint), this);
    LabelSkala->setObjectName(QStringLiteral("LabelSkala"));
    ComboWielokrotne = new QComboBox(this);
    ComboWielokrotne->setObjectName(QStringLiteral("ComboWielokrotne"));
    // The order of the items matters: rules(), power() and openSession() map index 1 to Partial
    // and UpperLower27.
    ComboWielokrotne->addItems({multiRuleName(MultiRule::AllOrNothing), multiRuleName(MultiRule::Partial)});
    ComboMoc = new QComboBox(this);
    ComboMoc->setObjectName(QStringLiteral("ComboMoc"));
    ComboMoc->addItems({powerName(PowerMethod::PointBiserial), powerName(PowerMethod::UpperLower27)});

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Klucz testu:"), this), 0, 0);
    top->addWidget(LabelKlucz, 0, 1, 1, 3);
    top->addWidget(ButKlucz, 0, 4);
    top->addWidget(new QLabel(QStringLiteral("Data testu:"), this), 1, 0);
    top->addWidget(EdData, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Skala ocen (ocena:od ilu %):"), this), 1, 2);
    top->addWidget(EdSkala, 1, 3, 1, 2);
    top->addWidget(LabelSkala, 2, 2, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Zadania wielokrotnego wyboru:"), this), 3, 0);
    top->addWidget(ComboWielokrotne, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("Moc różnicująca:"), this), 3, 2);
    top->addWidget(ComboMoc, 3, 3, 1, 2);
    top->setColumnStretch(3, 1);

    GridOdp = new AnswerGrid(this);
    GridOdp->setObjectName(QStringLiteral("GridOdp"));
    // In the task and version columns, AnswerGrid::keyPressEvent handles keys before these
    // triggers can act.
    GridOdp->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    GridOdp->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *keys = new QLabel(QString::fromUtf8(kKeys), this);
    keys->setWordWrap(true);
    ButDodaj = button("ButDodaj", QStringLiteral("Dodaj ucznia"));
    ButUsun = button("ButUsun", QStringLiteral("Usuń ucznia"));
    ButCsv = button("ButCsv", QStringLiteral("Wczytaj odpowiedzi z CSV…"));
    auto *answersPage = new QWidget(this);
    auto *al = new QVBoxLayout(answersPage);
    al->addWidget(GridOdp);
    al->addWidget(keys);
    auto *ab = new QHBoxLayout;
    ab->addWidget(ButDodaj);
    ab->addWidget(ButUsun);
    ab->addWidget(ButCsv);
    ab->addStretch();
    al->addLayout(ab);

    GridWyniki = new QTableWidget(this);
    GridWyniki->setObjectName(QStringLiteral("GridWyniki"));
    GridZadania = new QTableWidget(this);
    GridZadania->setObjectName(QStringLiteral("GridZadania"));
    // The result tables are only refilled by recompute, never edited.
    for (QTableWidget *t : {GridWyniki, GridZadania})
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *results = new QSplitter(Qt::Vertical, this);
    results->addWidget(GridWyniki);
    results->addWidget(GridZadania);

    Histogram = new TotalsHistogram(this);
    Wykres = new TasksScatter(this);
    auto *charts = new QSplitter(Qt::Horizontal, this);
    charts->setObjectName(QStringLiteral("Wykresy"));
    charts->addWidget(Histogram);
    charts->addWidget(Wykres);

    Zakladki = new QTabWidget(this);
    Zakladki->setObjectName(QStringLiteral("Zakladki"));
    Zakladki->addTab(answersPage, QStringLiteral("Odpowiedzi uczniów"));
    Zakladki->addTab(results, QStringLiteral("Wyniki i zadania"));
    Zakladki->addTab(charts, QStringLiteral("Wykresy"));

    LabelPodsumowanie = new QLabel(this);
    LabelPodsumowanie->setObjectName(QStringLiteral("LabelPodsumowanie"));
    ButZapisz = button("ButZapisz", QStringLiteral("Zapisz ocenę…"));
    ButOtworz = button("ButOtworz", QStringLiteral("Otwórz ocenę…"));
    ButEksportCsv = button("ButEksportCsv", QStringLiteral("Wyniki do CSV…"));
    ButEksportRtf = button("ButEksportRtf", QStringLiteral("Wyniki do RTF…"));
    ButStatystyka = button("ButStatystyka", QStringLiteral("Zapisz statystykę…"));
    ButHistoria = button("ButHistoria", QStringLiteral("Wczytaj do historii zadań"));
    ButPomoc = button("ButPomoc", QStringLiteral("Pomoc"));
    ButZamknij = button("ButZamknij", QStringLiteral("Zamknij"));
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {ButOtworz, ButZapisz, ButEksportCsv, ButEksportRtf, ButStatystyka, ButHistoria})
        bottom->addWidget(b);
    bottom->addStretch();
    bottom->addWidget(ButPomoc);
    bottom->addWidget(ButZamknij);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Zakladki, 1);
    layout->addWidget(LabelPodsumowanie);
    layout->addLayout(bottom);

    // The dialog opens in the folder of the current key, if there is one.
    connect(ButKlucz, &QPushButton::clicked, this, [this] {
        FileDialog d;
        d.caption = QStringLiteral("Wskaż kompletny klucz testu");
        d.filter = QStringLiteral("Kompletny klucz testu (*.Schemat_testu);;Wszystkie (*)");
        d.folder = m_keyPath.isEmpty() ? QString() : QFileInfo(m_keyPath).absolutePath();
        const QString path = Prompter::current().chooseFile(d);
        if (!path.isEmpty())
            openKeyFile(path);
    });
    connect(ButCsv, &QPushButton::clicked, this, [this] {
        // Reading the CSV needs the key's task count, so a key must be open.
        if (!haveKey())
            return;
        FileDialog d;
        d.caption = QStringLiteral("Wskaż plik z odpowiedziami uczniów");
        d.filter = QStringLiteral("Pliki CSV i tekstowe (*.csv *.CSV *.txt *.TXT);;Wszystkie (*)");
        const QString path = Prompter::current().chooseFile(d);
        if (!path.isEmpty())
            importAnswers(path);
    });
    // The row goes to the end and the cursor to its name, ready for typing.
    connect(ButDodaj, &QPushButton::clicked, this, [this] {
        GridOdp->addPupilRow();
        GridOdp->setCurrentCell(GridOdp->rowCount() - 1, 0);
        GridOdp->setFocus();
    });
    connect(ButUsun, &QPushButton::clicked, this, [this] {
        const int r = GridOdp->currentRow();
        if (r < 0)
            return;
        const QString name = GridOdp->item(r, 0) ? GridOdp->item(r, 0)->text() : QString();
        // Only named rows are confirmed; a row without a name is removed at once. removeRow emits
        // no itemChanged, so the scores are recomputed by hand.
        if (!name.isEmpty()
            && Prompter::current().show({Prompter::sectionCaption(), QStringLiteral("Usunąć odpowiedzi ucznia %1?").arg(name),
                                         Icon::Question, Yes | No, No, true})
                   != Yes)
            return;
        GridOdp->removeRow(r);
        recompute();
    });
    connect(ButZapisz, &QPushButton::clicked, this, [this] {
        if (!haveKey())
            return;
        // The default file name is the key's base name with the session suffix.
        const QString path = chooseSave(QStringLiteral("Zapisz ocenę testu"),
                                        QStringLiteral("Ocena testu (*.%1)").arg(QLatin1String(kSessionSuffix)),
                                        QString::fromLatin1(kSessionSuffix), QFileInfo(m_keyPath).completeBaseName());
        if (!path.isEmpty())
            saveSessionAs(path);
    });
    connect(ButOtworz, &QPushButton::clicked, this, [this] {
        FileDialog d;
        d.caption = QStringLiteral("Otwórz ocenę testu");
        d.filter = QStringLiteral("Ocena testu (*.%1);;Wszystkie (*)").arg(QLatin1String(kSessionSuffix));
        const QString path = Prompter::current().chooseFile(d);
        if (!path.isEmpty())
            openSession(path);
    });
    // bytes is called only after a path is chosen, and a UserError from building or saving the
    // file is shown, not thrown further.
    auto exportTo = [this](const QString &caption, const QString &filter, const QString &suffix, auto bytes) {
        if (!haveKey())
            return;
        const QString path = chooseSave(caption, filter, suffix, QFileInfo(m_keyPath).completeBaseName() + QStringLiteral("_wyniki"));
        if (path.isEmpty())
            return;
        try {
            saveExport(path, bytes());
        } catch (const UserError &e) {
            Prompter::current().error(e.text());
        }
    };
    // Exports use m_score and m_stats as the last recompute left them.
    connect(ButEksportCsv, &QPushButton::clicked, this, [=, this] {
        exportTo(QStringLiteral("Zapisz wyniki (CSV)"), QStringLiteral("Arkusz CSV (*.csv)"), QStringLiteral("csv"),
                 [this] { return resultsCsv(m_score); });
    });
    connect(ButEksportRtf, &QPushButton::clicked, this, [=, this] {
        exportTo(QStringLiteral("Zapisz wyniki do wydruku (RTF)"), QStringLiteral("Dokument RTF (*.rtf)"), QStringLiteral("rtf"), [this] {
            return resultsRtf(QStringLiteral("Wyniki testu %1 z dnia %2")
                                  .arg(QFileInfo(m_keyPath).completeBaseName(), EdData->date().toString(QStringLiteral("yyyy-MM-dd"))),
                              m_score, m_stats, rules(), power());
        });
    });
    connect(ButStatystyka, &QPushButton::clicked, this, [this] {
        if (!haveKey())
            return;
        const QString path = chooseSave(QStringLiteral("Zapisz statystykę testu"), QStringLiteral("Statystyka testu (*.csv)"),
                                        QStringLiteral("csv"), QFileInfo(m_keyPath).completeBaseName() + QStringLiteral("_statystyka"));
        if (path.isEmpty())
            return;
        try {
            // The statistics file is written from the task statistics of the last recompute.
            saveStatFile(path, m_stats);
        } catch (const UserError &e) {
            Prompter::current().error(e.text());
        }
    });
    connect(ButHistoria, &QPushButton::clicked, this, &TFrmOcena::importToHistory);
    connect(ButPomoc, &QPushButton::clicked, this, [] { showHelpPage(kHelpContext); });
    connect(ButZamknij, &QPushButton::clicked, this, &QWidget::close);
    // m_filling stops fillGrid's own writes from marking the work changed and from recomputing
    // once per cell.
    connect(GridOdp, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling) {
            m_changed = true;
            recompute();
        }
    });
    // The scale is parsed when editing ends, not on each keystroke.
    connect(EdSkala, &QLineEdit::editingFinished, this, &TFrmOcena::recompute);
    connect(ComboWielokrotne, &QComboBox::currentIndexChanged, this, &TFrmOcena::recompute);
    connect(ComboMoc, &QComboBox::currentIndexChanged, this, &TFrmOcena::recompute);
    // With no key, this shows the prompt to open one and empty tables.
    recompute();
}

QString TFrmOcena::chooseSave(const QString &caption, const QString &filter, const QString &suffix, const QString &name)
{
    FileDialog d;
    d.mode = FileDialog::Save;
    d.caption = caption;
    d.filter = filter;
    d.defaultSuffix = suffix;
    // Save dialogs start in the key's folder, with the given name and suffix as the file name.
    d.folder = m_keyPath.isEmpty() ? QString() : QFileInfo(m_keyPath).absolutePath();
    d.fileName = name + QLatin1Char('.') + suffix;
    return Prompter::current().chooseFile(d);
}

// Every action that needs a key calls this; without one it warns and returns false.
bool TFrmOcena::haveKey()
{
    if (m_key)
        return true;
    Prompter::current().warning(QStringLiteral("Najpierw otwórz kompletny klucz testu (plik .Schemat_testu)."));
    return false;
}

// The grid is not rebuilt here; callers follow with fillGrid, which makes one column per task.
// slots limits the letters the grid accepts.
void TFrmOcena::setKey(const ScoringKey &key, const QString &path, const QStringList &lines)
{
    m_key = key;
    m_keyPath = path;
    m_keyLines = lines;
    LabelKlucz->setText(QStringLiteral("%1 — zadań: %2, wersji: %3, odpowiedzi: %4")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(key.taskCount())
                            .arg(key.versions())
                            .arg(key.slots()));
    GridOdp->slots = key.slots();
}

bool TFrmOcena::openKeyFile(const QString &path)
{
    try {
        // The key is read and parsed before anything changes, so a UserError leaves the old key
        // and grid as they were.
        const QStringList lines = keyFileLines(path);
        const ScoringKey key = ScoringKey::fromLines(lines);
        // The pupils now in the grid, taken before setKey and fillGrid replace its columns.
        const QList<Pupil> kept = pupils();
        // Confirmation is asked only when a key is open, answers exist and the task count changes.
        if (m_key && !kept.isEmpty() && key.taskCount() != m_key->taskCount()
            && Prompter::current().show({Prompter::sectionCaption(),
                                         QStringLiteral("Nowy klucz ma inną liczbę zadań. Odpowiedzi wpisane dotąd zostaną usunięte. Kontynuować?"),
                                         Icon::Warning, Yes | No, No, true})
                   != Yes)
            return false;
        setKey(key, path, lines);
        // Answers survive only when the new key has as many tasks as the answer lists, which
        // pupils() makes one per old task column. Keys of 20 and 20 tasks keep them; 20 and 25
        // clear the grid.
        fillGrid(m_key->taskCount() == int(kept.isEmpty() ? 0 : kept.first().answers.size()) ? kept : QList<Pupil>());
        return true;
    } catch (const UserError &e) {
        Prompter::current().error(e.text());
        return false;
    }
}

void TFrmOcena::fillGrid(const QList<Pupil> &list)
{
    // While filling, itemChanged neither marks changes nor recomputes; one recompute follows at
    // the end.
    m_filling = true;
    const int n = m_key ? m_key->taskCount() : 0;
    GridOdp->clear();
    GridOdp->setRowCount(0);
    // The columns are the name, the version, then one per task, headed 1 to n.
    GridOdp->setColumnCount(kFirstTask + n);
    QStringList headers{QStringLiteral("Uczeń"), QStringLiteral("Wersja")};
    for (int t = 1; t <= n; ++t)
        headers << QString::number(t);
    GridOdp->setHorizontalHeaderLabels(headers);
    for (const Pupil &p : list) {
        GridOdp->addPupilRow();
        const int r = GridOdp->rowCount() - 1;
        GridOdp->item(r, 0)->setText(p.name);
        GridOdp->item(r, 1)->setText(p.version);
        for (int t = 0; t < n; ++t)
            GridOdp->item(r, kFirstTask + t)->setText(p.answers.value(t));
    }
    if (list.isEmpty())
        GridOdp->addPupilRow();
    GridOdp->setColumnWidth(0, 180);
    GridOdp->setColumnWidth(1, 60);
    for (int t = 0; t < n; ++t)
        GridOdp->setColumnWidth(kFirstTask + t, 36);
    GridOdp->setCurrentCell(0, 0);
    m_filling = false;
    recompute();
}

QList<Pupil> TFrmOcena::pupils() const
{
    QList<Pupil> list;
    // Rows with no name, version or answer are left out; every pupil kept has one upper-case
    // answer per task column.
    for (int r = 0; r < GridOdp->rowCount(); ++r) {
        Pupil p;
        auto cell = [&](int c) { return GridOdp->item(r, c) ? GridOdp->item(r, c)->text().trimmed() : QString(); };
        p.name = cell(0);
        p.version = cell(1);
        bool any = !p.name.isEmpty() || !p.version.isEmpty();
        for (int c = kFirstTask; c < GridOdp->columnCount(); ++c) {
            p.answers << cell(c).toUpper();
            any = any || !p.answers.last().isEmpty();
        }
        if (any)
            list << p;
    }
    return list;
}

ScoringRules TFrmOcena::rules() const
{
    ScoringRules r;
    r.multi = ComboWielokrotne->currentIndex() == 1 ? MultiRule::Partial : MultiRule::AllOrNothing;
    try {
        r.scale = GradeScale::parse(EdSkala->text());
        LabelSkala->setStyleSheet(QString());
        LabelSkala->setText(QString::fromUtf8(kScaleHint));
    } catch (const UserError &e) {
        LabelSkala->setStyleSheet(QStringLiteral("color: #b00000"));
        LabelSkala->setText(e.text() + QStringLiteral(" Obowiązuje skala domyślna."));
    }
    return r;
}

// Index 1 of ComboMoc is UpperLower27, and any other index is PointBiserial.
PowerMethod TFrmOcena::power() const
{
    return ComboMoc->currentIndex() == 1 ? PowerMethod::UpperLower27 : PowerMethod::PointBiserial;
}

// Runs after each grid edit, scale edit and combo change. It scores what the grid shows at that
// moment, then refills both result tables, the charts and the summary.
void TFrmOcena::recompute()
{
    // rules() is read before the key check, so the scale label is refreshed even without a key.
    const ScoringRules r = rules();
    m_score = {};
    m_stats.clear();
    // Without a key, both stay empty and the tables are cleared.
    if (m_key) {
        m_score = scoreTest(*m_key, pupils(), r);
        m_stats = itemStatistics(*m_key, m_score, power());
    }
    QList<QStringList> rows;
    // The average divides by the scored count, and scored == 0 has its own message, so it never
    // divides by zero. Three scored pupils with 15, 12 and 18 of 20 points show 15 / 20 pkt (75%).
    double sum = 0;
    for (const PupilResult &p : m_score.pupils) {
        rows << QStringList{p.name, p.scored() ? QString::number(p.version) : QString(),
                            p.scored() ? number(p.total) + QStringLiteral(" / ") + number(p.maximum) : QString(),
                            p.scored() ? number(p.percent) + QLatin1Char('%') : QString(), p.grade,
                            p.scored() ? QString() : QStringLiteral("nie oceniono: ") + p.fault};
        sum += p.total;
    }
    fillTable(GridWyniki, {QStringLiteral("Uczeń"), QStringLiteral("Wersja"), QStringLiteral("Punkty"), QStringLiteral("Procent"),
                           QStringLiteral("Ocena"), QStringLiteral("Uwagi")},
              rows);
    QList<QStringList> tasks;
    // Task rows are numbered from 1 and show the task id behind "*"; tasks without a key get "bez
    // klucza" and no power.
    for (const ItemStat &s : m_stats)
        tasks << QStringList{QString::number(s.row + 1), QStringLiteral("*%1").arg(s.taskId),
                             s.scored ? number(s.easiness) + QLatin1Char('%') : QStringLiteral("bez klucza"),
                             s.scored ? number(s.power, 2) : QString(), number(s.omissions) + QLatin1Char('%'), distractorText(s)};
    fillTable(GridZadania, {QStringLiteral("Nr"), QStringLiteral("Zadanie"), QStringLiteral("Łatwość"), QStringLiteral("Moc"),
                            QStringLiteral("Opuszczenia"), QStringLiteral("Wybrane odpowiedzi (litery bazy)")},
              tasks);
    Histogram->setScore(m_score);
    Wykres->setStats(m_stats, powerName(power()));
    const int scored = m_score.scoredPupils();
    LabelPodsumowanie->setText(
        !m_key ? QStringLiteral("Otwórz kompletny klucz testu (plik .Schemat_testu), aby oceniać.")
        : scored == 0
            ? QStringLiteral("Brak ocenionych uczniów.")
            : QStringLiteral("Ocenieni uczniowie: %1 z %2; średni wynik %3 / %4 pkt (%5%).")
                  .arg(scored)
                  .arg(m_score.pupils.size())
                  .arg(number(sum / scored), number(m_score.maximum), number(m_score.maximum > 0 ? 100 * sum / scored / m_score.maximum : 0)));
}

// Returns false without a key or on a read error, after showing why.
bool TFrmOcena::importAnswers(const QString &path)
{
    if (!haveKey())
        return false;
    try {
        // Imported pupils are added after those already in the grid. The grid is rebuilt only
        // after the whole file reads, so a UserError leaves it untouched.
        QList<Pupil> list = pupils();
        list += loadAnswersCsv(path, m_key->taskCount());
        fillGrid(list);
        m_changed = true;
        Zakladki->setCurrentIndex(0);
        return true;
    } catch (const UserError &e) {
        Prompter::current().error(e.text());
        return false;
    }
}

ScoringSession TFrmOcena::session() const
{
    ScoringSession s;
    s.keyPath = m_keyPath;
    // The key's lines are kept in the session, so the session reopens without the key file.
    s.keyLines = m_keyLines;
    s.date = EdData->date();
    s.rules = rules();
    s.power = power();
    s.pupils = pupils();
    return s;
}

// m_changed is cleared only when saving succeeds; errors are shown and give false, which
// closeEvent uses to keep the window open.
bool TFrmOcena::saveSessionAs(const QString &path)
{
    try {
        saveSession(path, session());
        m_changed = false;
        return true;
    } catch (const UserError &e) {
        Prompter::current().error(e.text());
        return false;
    }
}

bool TFrmOcena::openSession(const QString &path)
{
    try {
        const ScoringSession s = loadSession(path);
        // The key comes from the stored lines, not from the file at keyPath. Changing the combos
        // may recompute through their signals; fillGrid recomputes once more with the pupils.
        setKey(ScoringKey::fromLines(s.keyLines), s.keyPath, s.keyLines);
        if (s.date.isValid())
            EdData->setDate(s.date);
        EdSkala->setText(s.rules.scale.text());
        ComboWielokrotne->setCurrentIndex(s.rules.multi == MultiRule::Partial ? 1 : 0);
        ComboMoc->setCurrentIndex(s.power == PowerMethod::UpperLower27 ? 1 : 0);
        fillGrid(s.pupils);
        // fillGrid leaves m_changed as it was, so it is cleared here.
        m_changed = false;
        return true;
    } catch (const UserError &e) {
        Prompter::current().error(e.text());
        return false;
    }
}

namespace {

// The statistics import for the test's date and the separator of the file written, every line
// taken as "Wszystkie".
class DatedImport : public import::StatImportWindows {
public:
    // Answers each question of the statistics import without asking: the test's date, the detected
    // separator, and every proposed entry accepted with Wszystkie.
    DatedImport(bank::TFrData &data, QWidget *parent, QDate date) : StatImportWindows(data, parent), m_date(date) {}
    std::optional<QDate> askDate(const QDate &) override { return m_date; }
    std::optional<QChar> askSeparator(QChar detected) override { return detected; }
    import::EntryAnswer askEntry(const tasks::HistoryEntry &proposed, tasks::HistoryEntry &accepted) override
    {
        accepted = proposed;
        return import::EntryAnswer::Wszystkie;
    }

private:
    QDate m_date;
};

}

void TFrmOcena::importToHistory()
{
    if (!haveKey())
        return;
    Prompter &pr = Prompter::current();
    // The history import writes into the bank database, which must be connected.
    if (!m_data || !m_data->database().connected()) {
        pr.warning(QStringLiteral("Najpierw otwórz bazę zadań, do której należy test."));
        return;
    }
    int lines = 0;
    // Counts the tasks that have a key.
    for (const ItemStat &s : m_stats)
        lines += s.scored;
    if (m_score.scoredPupils() == 0 || lines == 0) {
        pr.warning(QStringLiteral("Brak ocenionych uczniów lub zadań z kluczem: nie ma czego wczytać."));
        return;
    }
    const QDate date = EdData->date();
    try {
        // refuseFutureDate throws a UserError for a date it rejects; its text is shown and nothing
        // is imported.
        tasks::refuseFutureDate(date);
    } catch (const UserError &e) {
        pr.error(e.text());
        return;
    }
    // The question defaults to Yes; any other answer ends the import before a file is written.
    if (pr.show({Prompter::sectionCaption(),
                 QStringLiteral("Wczytać statystykę zadań testu (zadań: %1, uczniów: %2) do historii użycia zadań z datą %3?")
                     .arg(lines)
                     .arg(m_score.scoredPupils())
                     .arg(date.toString(QStringLiteral("yyyy-MM-dd"))),
                 Icon::Question, Yes | No, Yes, true})
        != Yes)
        return;
    // The temporary folder and the file in it are removed when dir goes out of scope, after the
    // import below has read them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statystyka.csv"));
    try {
        saveStatFile(path, m_stats);
    } catch (const UserError &e) {
        pr.error(e.text());
        return;
    }
    // host supplies the fixed answers while StatImport reads the file into the bank's database.
    DatedImport host(*m_data, this, date);
    import::StatImport(m_data->database(), m_data->session(), host).run(path);
}

void TFrmOcena::closeEvent(QCloseEvent *e)
{
    // Only unsaved work with a key and at least one pupil is asked about.
    if (m_changed && m_key && !pupils().isEmpty()) {
        const Button b = Prompter::current().show({Prompter::sectionCaption(), QStringLiteral("Zapisać ocenę testu przed zamknięciem okna?"),
                                                   Icon::Question, Yes | No | Cancel, Yes, true});
        if (b == Cancel) {
            e->ignore();
            return;
        }
        if (b == Yes) {
            const QString path = chooseSave(QStringLiteral("Zapisz ocenę testu"),
                                            QStringLiteral("Ocena testu (*.%1)").arg(QLatin1String(kSessionSuffix)),
                                            QString::fromLatin1(kSessionSuffix), QFileInfo(m_keyPath).completeBaseName());
            // A cancelled save dialog or a failed save keeps the window open.
            if (path.isEmpty() || !saveSessionAs(path)) {
                e->ignore();
                return;
            }
        }
    }
    e->accept();
}

}
