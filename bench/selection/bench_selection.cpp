// The selection window on a large bank, driven offscreen through its controls: from the click on
// "Zastosuj kryteria" to the end of the apply (statement, lists, count, waiting window closed),
// against the same statement run alone with every row fetched; the statement alone without and
// with the index HISTORIA (NR_ZADANIA, DATA); the nine range summaries of the whole bank, each beside
// the plain statement that fetches every task's value and takes the first and the last.
//
//   pytalnik-cli demo-bank /tmp/big.FDB --tasks 50000 --history 10
//   bench_selection /tmp/big.FDB [runs]        (the bank loses and regains the index)
#include "../BenchBank.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "selection/FBazSel.h"
#include "selection/RangeSummary.h"
#include "selection/SelWidgets.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::selection;

namespace {

double median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

QString list(const QList<qint64> &v)
{
    QStringList s;
    for (qint64 x : v)
        s << QString::number(x);
    return s.join(QLatin1Char(' '));
}

// The statement alone: prepared, executed, every row fetched.
qint64 alone(BankDatabase &db, const QStringList &lines, int *rows)
{
    QElapsedTimer t;
    t.start();
    fb::Statement st(db.transaction(), lines.join(QLatin1Char('\n')));
    st.execute();
    int n = 0;
    while (st.next())
        ++n;
    *rows = n;
    return t.elapsed();
}

void type(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    e->clearFocus();
}

void click(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

bool hasIndex(BankDatabase &db)
{
    return !db.firstColumn(QStringLiteral("select RDB$INDEX_NAME from RDB$INDICES where RDB$INDEX_NAME = 'HISTORIA_ZADANIE_DATA'"))
                .isEmpty();
}

// The summaries of the whole bank as plain statements: every task's value (every latest entry), in
// order, the first and the last value that is not empty taken.
QString plainSummary(SummaryOp op)
{
    auto avg = [](const char *c) {
        return QStringLiteral("select AVG(h.%1) SRED from historia h group by h.nr_zadania ORDER BY AVG(h.%1)").arg(QLatin1String(c));
    };
    auto latest = [](const char *c) {
        return QStringLiteral("select L.%1 from historia L where L.DATA = (select max(d.DATA) from HISTORIA d "
                              "where d.NR_ZADANIA = L.NR_ZADANIA) order by L.%1")
            .arg(QLatin1String(c));
    };
    switch (op) {
    case SummaryOp::ZakresDatUtworzenia: return QStringLiteral("select min(X.data) Mn, max(X.data) Mx from zadania X");
    case SummaryOp::ZakresUzyc:
        return QStringLiteral("select count(h.ID) as ile from zadania X left join historia h on (X.id = h.NR_zadania) "
                              "group by h.nr_zadania ORDER BY ILE ASC");
    case SummaryOp::ZakresDatUzycia: return QStringLiteral("select max(h.data) Mx from historia h group by h.nr_zadania ORDER BY Mx ASC");
    case SummaryOp::ZakresLatwosciSrednio: return avg("latwosc");
    case SummaryOp::ZakresLatwosciOstatnio: return latest("latwosc");
    case SummaryOp::ZakresMocySrednio: return avg("moc");
    case SummaryOp::ZakresMocyOstatnio: return latest("moc");
    case SummaryOp::ZakresOpuszczenSrednio: return avg("OPUSZCZENIA");
    case SummaryOp::ZakresOpuszczenOstatnio: return latest("OPUSZCZENIA");
    }
    return {};
}

std::pair<QVariant, QVariant> runPlain(BankDatabase &db, SummaryOp op)
{
    fb::Statement st(db.transaction(), plainSummary(op));
    st.execute();
    QVariant lower, upper;
    if (op == SummaryOp::ZakresDatUtworzenia) {
        st.next();
        return {st.value(0), st.value(1)};
    }
    while (st.next()) {
        if (st.isNull(0))
            continue;
        if (lower.isNull())
            lower = st.value(0);
        upper = st.value(0);
    }
    return {lower, upper};
}

// Applies the criteria set in the window runs times; the statement, then alone without and with
// the index.
void measure(const char *title, TFrmBazSel *w, TFrData &data, int runs)
{
    BankDatabase &db = data.database();
    QList<qint64> clicks;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        w->ToolButton3->click();
        clicks << t.elapsed();
        if (w->waitingWindow())
            std::printf("  the waiting window is still open\n");
    }
    const QStringList lines = data.QueryZB->selectSQL();
    std::printf("%s\n  %s\n  %s, %d tasks\n", title, qPrintable(lines.value(1).left(160)), qPrintable(w->LabelZad->text()),
                data.QueryZB->recordCount());
    QList<qint64> with, without;
    int rows = 0;
    db.execute(QStringLiteral("drop index HISTORIA_ZADANIE_DATA"));
    db.commitRetaining();
    for (int r = 0; r < runs; ++r)
        without << alone(db, lines, &rows);
    ensureHistoryIndex(db, data.session());
    for (int r = 0; r < runs; ++r)
        with << alone(db, lines, &rows);
    std::printf("  click to end of apply: median %.0f ms (%s)\n", median(clicks), qPrintable(list(clicks)));
    std::printf("  statement alone, %d rows, with the index: median %.0f ms (%s)\n", rows, median(with), qPrintable(list(with)));
    std::printf("  statement alone without the index: median %.0f ms (%s)\n", median(without), qPrintable(list(without)));
    std::printf("  apply / statement alone: %.2f\n", median(with) > 0 ? median(clicks) / median(with) : 0.0);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_selection BANK [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    ScriptedPrompter quiet;
    BankSession s;
    TFrData data(s);
    if (!benchbank::open(data, s, argv[1]))
        return 1;
    BankDatabase &db = data.database();
    std::printf("tasks %d, history entries %s, index %s\n", IleZadanWBazie(db),
                qPrintable(db.scalar(QStringLiteral("select count(*) from HISTORIA")).toString()), hasIndex(db) ? "yes" : "no");

    TFrmBazSel *w = TFrmBazSel::open(data);
    QApplication::processEvents();
    // Easiness by latest entry 30-70, used 1 to 5 times.
    click(w->CheckLatwo);
    click(w->RadioLatw->buttons()->button(0));
    type(w->SpinEdLaDo, QStringLiteral("70"));
    type(w->SpinEdLaOd, QStringLiteral("30"));
    click(w->CheckRazy);
    type(w->SpinEdDo, QStringLiteral("5"));
    type(w->SpinEdOd, QStringLiteral("1"));
    measure("easiness by latest 30-70, uses 1-5", w, data, runs);

    // Power by average 0,2-0,8, last use in 2023.
    w->ToolButton4->click();
    click(w->CheckLatwo);
    click(w->CheckRazy);
    click(w->CheckMoc);
    type(w->EdMDo, QStringLiteral("0,8"));
    type(w->EdMOd, QStringLiteral("0,2"));
    click(w->CheckUDo);
    type(w->EditUOd, QStringLiteral("1.01.2023"));
    type(w->EditUDo, QStringLiteral("31.12.2023"));
    measure("power by average 0,2-0,8, last use in 2023", w, data, runs);

    w->ToolButton4->click();
    std::printf("summaries of the whole bank (median of %d runs; the plain statement beside it):\n", runs);
    ModuleSelection sel(data);
    for (int op = int(SummaryOp::ZakresDatUtworzenia); op <= int(SummaryOp::ZakresOpuszczenOstatnio); ++op) {
        QList<qint64> now, plain;
        RangeSummary r;
        std::pair<QVariant, QVariant> p;
        for (int k = 0; k < runs; ++k) {
            QElapsedTimer t;
            t.start();
            r = runSummary(sel, SummaryOp(op), false);
            now << t.elapsed();
            t.start();
            p = runPlain(db, SummaryOp(op));
            plain << t.elapsed();
        }
        const bool same = r.balloonText == summaryResult(SummaryOp(op), p.first, p.second, false).balloonText;
        std::printf("  %-24s %5.0f ms, plain %5.0f ms (%.2f)  %s%s\n", qPrintable(summaryName(SummaryOp(op))), median(now),
                    median(plain), median(plain) > 0 ? median(now) / median(plain) : 0.0, qPrintable(r.balloonText),
                    same ? "" : "  DIFFERENT from the plain statement");
    }
    w->close();
    data.ZamknijBazy();
    return 0;
}
