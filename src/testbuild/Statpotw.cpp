// The key confirmation window.
#include "Statpotw.h"
#include "platform/HelpPages.h"
#include "platform/Prompter.h"
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

// autoFillBackground makes the Window colour actually paint. That colour is also what kolor reads
// back, so a square's state lives in its palette.
void paint(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}

Tformpotw::Tformpotw(KeyConfirm &rules, int id, int initialVersion, QWidget *parent) : QDialog(parent), m_rules(rules)
{
    setObjectName(QStringLiteral("formpotw"));
    setWindowTitle(QString::fromUtf8(confirmmsg::kCaption));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setFixedSize(310, 178);

    Label2 = new QLabel(QStringLiteral("Zadanie numer:"), this);
    Label2->setGeometry(10, 12, 110, 24);
    Labelpnumer = new QLabel(QString::number(id), this);
    Labelpnumer->setObjectName(QStringLiteral("Labelpnumer"));
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(24);
    big.setBold(true);
    Labelpnumer->setFont(big);
    QPalette navy = Labelpnumer->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    Labelpnumer->setPalette(navy);
    Labelpnumer->setGeometry(122, 4, 180, 34);
    Label4 = new QLabel(QStringLiteral("Wersja nr:"), this);
    Label4->setGeometry(10, 46, 110, 22);
    JvSpinEdit1 = new QSpinBox(this);
    JvSpinEdit1->setObjectName(QStringLiteral("JvSpinEdit1"));
    JvSpinEdit1->setRange(1, kVersions);
    JvSpinEdit1->setGeometry(122, 44, 60, 24);

    Panelpotw = new QFrame(this);
    Panelpotw->setObjectName(QStringLiteral("Panelpotw"));
    Panelpotw->setGeometry(10, 76, 290, 62);
    paint(Panelpotw, lime());
    // All kSlots squares are created, and the window filters their events so a click toggles them.
    // odswiez hides those beyond the task's variant count, and letter labels exist only for the
    // shown ones.
    for (int i = 0; i < kSlots; ++i) {
        auto *sq = new QFrame(Panelpotw);
        sq->setObjectName(QStringLiteral("s%1").arg(i));
        sq->setFrameShape(QFrame::Box);
        sq->setGeometry(5 + 28 * i, 20, 21, 21);
        sq->installEventFilter(this);
        paint(sq, white());
        s << sq;
    }
    for (int i = 1; i <= m_rules.variants(); ++i) {
        auto *l = new QLabel(QString(QChar(char16_t('A' + i - 1))), Panelpotw);
        l->move(s[i - 1]->x() + 7, 5);
        letters << l;
    }
    // Stored-key letters outside A…J are ignored; each valid letter gets an arrow under its
    // square.
    for (const QChar c : m_rules.storedKey())
        if (c >= QLatin1Char('A') && c <= QLatin1Char('J'))
            UstawKlucz(c.unicode() - 'A' + 1);

    OKBtn = new QPushButton(QStringLiteral("Zmień"), this);
    OKBtn->setGeometry(10, 146, 90, 26);
    CancelBtn = new QPushButton(QStringLiteral("Zamknij"), this);
    CancelBtn->setGeometry(110, 146, 90, 26);
    Button1 = new QPushButton(QStringLiteral("Pomoc"), this);
    Button1->setGeometry(210, 146, 90, 26);
    for (QPushButton *b : {OKBtn, CancelBtn, Button1}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);  // letters typed anywhere reach the window
    }
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [] { showHelpPage(900); });
    connect(JvSpinEdit1, &QSpinBox::valueChanged, this, [this](int v) { showVersion(v); });
    JvSpinEdit1->setFocusPolicy(Qt::ClickFocus);

    // The value is clamped to 1…kVersions. Setting it emits no valueChanged when it equals the
    // spin box's current value, so showVersion is called explicitly to paint the squares.
    JvSpinEdit1->setValue(qBound(1, initialVersion, kVersions));
    showVersion(JvSpinEdit1->value());
    odswiez();
}

void Tformpotw::KratkiNaBialo()
{
    // Only shown squares are whitened; a hidden square keeps its colour, but chosen never counts
    // it.
    for (int i = 0; i < m_rules.variants(); ++i)
        KratkaNaKolor(i, white());
}

void Tformpotw::KratkaNaKolor(int nr, const QColor &c)
{
    if (nr >= 0 && nr < s.size())
        paint(s[nr], c);
}

QColor Tformpotw::kolor(int nr) const
{
    // An index with no square gives an invalid QColor, which never equals black.
    return s.value(nr) ? s[nr]->palette().color(QPalette::Window) : QColor();
}

// n counts from 1, so the arrow goes under square n - 1, below the squares. Every call adds a new
// label, so a letter repeated in the key stacks arrows.
void Tformpotw::UstawKlucz(int n)
{
    if (n < 1 || n > kSlots)
        return;
    auto *mark = new QLabel(QStringLiteral("↑"), Panelpotw);
    QFont f = mark->font();
    f.setBold(true);
    f.setPointSize(10);
    mark->setFont(f);
    QPalette p = mark->palette();
    p.setColor(QPalette::WindowText, green());
    mark->setPalette(p);
    mark->move(s[n - 1]->x() + 5, 42);
    mark->show();
    marks << mark;
}

void Tformpotw::odswiez()
{
    for (int i = 0; i < kSlots; ++i)
        s[i]->setVisible(i < m_rules.variants());
}

QString Tformpotw::chosen() const
{
    // Letters come in alphabetical order from visible black squares: black A and C give "AC".
    QString key;
    for (int i = 0; i < kSlots; ++i)
        if (s[i]->isVisibleTo(Panelpotw) && kolor(i) == black())
            key += QChar(char16_t('A' + i));
    return key;
}

void Tformpotw::showVersion(int v)
{
    // A key letter before 'A' gives a negative index, which KratkaNaKolor ignores.
    KratkiNaBialo();
    for (const QChar c : m_rules.keyInVersion(v))
        KratkaNaKolor(c.unicode() - 'A', black());
}

void Tformpotw::toggle(int nr)
{
    KratkaNaKolor(nr, kolor(nr) == black() ? white() : black());
}

void Tformpotw::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text().toUpper();
    // A letter toggles its square only within the variant count; with 4 variants that is A…D.
    // Escape reaches QDialog and closes the window, and every other key, Enter included, is
    // swallowed.
    if (t.size() == 1 && t[0] >= QLatin1Char('A') && t[0].unicode() < 'A' + m_rules.variants()) {
        toggle(t[0].unicode() - 'A');
        return;
    }
    if (e->key() == Qt::Key_Escape)
        QDialog::keyPressEvent(e);
}

bool Tformpotw::eventFilter(QObject *o, QEvent *e)
{
    // A press on one of the squares toggles it and is consumed; all other events pass on.
    if (e->type() == QEvent::MouseButtonPress)
        if (const int nr = int(s.indexOf(static_cast<QFrame *>(o))); nr >= 0) {
            toggle(nr);
            return true;
        }
    return QDialog::eventFilter(o, e);
}

void Tformpotw::OKBtnClick()
{
    // The black letters become the key of the version in the spin box, and the window stays open.
    m_rules.change(JvSpinEdit1->value(), chosen());
}
