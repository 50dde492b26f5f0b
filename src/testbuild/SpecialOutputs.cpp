// The special outputs of the test builder and the listing of the selection's tasks.
#include "SpecialOutputs.h"
#include "platform/FileFilters.h"
#include "platform/SaveWhole.h"
#include "TestDocuments.h"
#include "VersionsInternal.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "print/BankRender.h"
#include "print/PageSetup.h"
#include "rtf/Writer.h"
#include <QFileInfo>
#include <QRegularExpression>

namespace pyt::testbuild {

namespace {

// Asks a Yes/No question under the writer's caption and gives true only for Yes, so any other
// answer counts as No.
bool ask(const QString &text)
{
    Message m;
    m.caption = QString::fromUtf8(writermsg::kCaption);
    m.text = text;
    m.icon = Icon::Question;
    m.buttons = Yes | No;
    return Prompter::current().show(m) == Yes;
}

}

// Special mode is cleared first, so a special run that set TrybSpecjalny does not carry over into
// the plain click. The interleave and key are rebuilt only when PrzeplotAktualny reports them out
// of date; then the test's files are generated.
bool SpeedPlikiClick(TestWriter &writer)
{
    writer.options.TrybSpecjalny = false;
    TestVersions &tv = writer.test().versions();
    if (!tv.PrzeplotAktualny())
        tv.InicjujPrzeplot_i_Klucz();
    return writer.GenerujTest(true);
}

// The three questions come in turn and the first Yes decides. If all three get No, the only effect
// is that WejsciowkiA5 is cleared.
void SpecjalneWydruki(TestWriter &writer, const std::function<void()> &allTasks)
{
    TestWriterOptions &o = writer.options;
    o.WejsciowkiA5 = false;
    if (ask(QString::fromUtf8(specialmsg::kPowerPoint))) {
        // The Word 2016 answer is stored inverted: No sets InnyNizWord2016.
        o.InnyNizWord2016 = !ask(QString::fromUtf8(specialmsg::kWord2016));
        o.TrybSpecjalny = true;
        // The date is cleared first. A cancelled date dialog therefore leaves it invalid, and no
        // file is generated.
        o.DataDoPrezentacji = QDate();
        const QDate today = QDate::currentDate();
        if (const auto day = writer.host().chooseDate(today)) {
            // A future date throws before it is stored and ends the run with a message; today
            // itself is accepted.
            if (*day > today)
                throw UserError(QString::fromUtf8(specialmsg::kFutureDate));
            o.DataDoPrezentacji = *day;
        }
        if (o.DataDoPrezentacji.isValid())
            writer.GenerujTest(true);
    } else if (ask(QString::fromUtf8(specialmsg::kAllTasks))) {
        o.TrybSpecjalny = true;
        // The listing is left to the caller's callback, which runs with TrybSpecjalny already set.
        allTasks();
    } else if (ask(QString::fromUtf8(specialmsg::kCards))) {
        // The cards go through the plain click, which clears TrybSpecjalny again but keeps
        // WejsciowkiA5.
        o.WejsciowkiA5 = true;
        SpeedPlikiClick(writer);
    }
}

// RDB$FIELD_NAME is padded, so names are trimmed and upper-cased for checkedSortLine's comparison.
QStringList taskColumns(fb::Transaction &tr)
{
    fb::Statement st(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ZADANIA'"));
    st.execute();
    QStringList columns;
    while (st.next())
        columns << st.value(0).toString().trimmed().toUpper();
    return columns;
}

// Rebuilds the order line from checked pieces instead of passing the typed text on. For example,
// "order by x.standard desc, nr_dzialu" gives "ORDER BY X.STANDARD DESC, X.NR_DZIALU".
QString checkedSortLine(const QString &line, const QStringList &columns)
{
    static const QRegularExpression head(QStringLiteral("^\\s*ORDER\\s+BY\\s+(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Each comma-separated part must be one identifier, with an optional "X." and direction.
    // Expressions, quotes, other aliases and the empty part left by a trailing comma all fail the
    // match.
    static const QRegularExpression item(QStringLiteral("^\\s*(?:X\\.)?([A-Za-z_][A-Za-z0-9_$]*)(?:\\s+(ASC|DESC))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto h = head.match(line);
    const QString bad = QString::fromUtf8(specialmsg::kBadOrder);
    if (!h.hasMatch())
        throw UserError(bad);
    QStringList parts;
    for (const QString &part : h.captured(1).split(QLatin1Char(','))) {
        const auto m = item.match(part);
        // A part must also name an existing ZADANIA column; one bad part rejects the whole line.
        if (!m.hasMatch() || !columns.contains(m.captured(1).toUpper()))
            throw UserError(bad);
        parts << QStringLiteral("X.") + m.captured(1).toUpper() + (m.captured(2).isEmpty() ? QString() : QLatin1Char(' ') + m.captured(2).toUpper());
    }
    return QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(", "));
}

// Reduces an order line to bare column names. "ORDER BY X.STANDARD DESC, X.NR_DZIALU" gives
// STANDARD and NR_DZIALU. Only the first "ORDER BY " (nine characters, one space) is cut.
QStringList sortFields(const QString &line)
{
    QString rest = line;
    const qsizetype at = rest.indexOf(QStringLiteral("ORDER BY "), 0, Qt::CaseInsensitive);
    if (at >= 0)
        rest.remove(at, 9);
    QStringList fields;
    for (QString f : rest.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        f = f.trimmed().toUpper();
        if (f.startsWith(QLatin1String("X.")))
            f.remove(0, 2);
        f = f.section(QLatin1Char(' '), 0, 0);  // ASC/DESC do not name a column
        if (!f.isEmpty())
            fields << f;
    }
    return fields;
}

bool WszystkieDoRTF(TransactionSource transaction, const AllTasksRequest &request, TestDialogs &dialogs,
                    const InicjujDialog &inicjuj, TestWriterHost &host)
{
    fb::Transaction &tr = transaction();
    // An order line given beforehand skips the prompt; a cancelled prompt falls back to the
    // default order. Both are checked the same way before the task statement is built.
    QString order = request.orderLine;
    if (order.isEmpty()) {
        const auto typed = Prompter::current().input(QString::fromUtf8(specialmsg::kSortCaption), QString::fromUtf8(specialmsg::kSortPrompt),
                                                     QString::fromUtf8(specialmsg::kDefaultOrder));
        order = typed ? *typed : QString::fromUtf8(specialmsg::kDefaultOrder);
    }
    order = checkedSortLine(order, taskColumns(tr));

    // The selection's condition with the order asked for; only the IDs are read here.
    QStringList lines = request.taskStatement;
    // With fewer than two lines, the statement becomes every task with an ID above -1.
    if (lines.size() < 2)
        lines = {QStringLiteral("select X.*  FROM ZADANIA X"), QStringLiteral("WHERE X.ID >-1")};
    // The select is narrowed to IDs, and everything after the second line is dropped. The second
    // line is thus taken as the whole condition, and the checked order is appended after it.
    lines[0] = QStringLiteral("select X.ID FROM ZADANIA X");
    while (lines.size() > 2)
        lines.removeLast();
    lines << order;
    QList<int> ids;
    {
        fb::Statement st(tr, lines.join(QLatin1Char('\n')));
        st.execute();
        while (st.next())
            ids << st.value(0).toInt();
    }
    // Views stay paused while the document is built. The guard resumes them on every exit,
    // including a cancelled dialog, a stop or a thrown error.
    host.WstrzymajWidoki();
    const ScopeGuard views([&host] { host.WznowWidoki(); });

    QString path = request.path;
    if (path.isEmpty()) {
        FileDialog d;
        d.mode = FileDialog::Save;
        d.caption = QString::fromUtf8(specialmsg::kAllTasksCaption);
        // The dialog opens in the open dialog's folder if it has one. Otherwise it uses the save
        // dialog's folder, and failing that the folder inicjuj gives for an empty string.
        d.folder = dialogs.open.folder.isEmpty() ? (dialogs.save.folder.isEmpty() ? inicjuj(QString()) : dialogs.save.folder)
                                                 : dialogs.open.folder;
        d.filter = filters::RtfDocument;
        d.defaultSuffix = QStringLiteral("RTF");
        path = Prompter::current().chooseFile(d);
        if (path.isEmpty())
            return false;
        dialogs.save.fileName = path;
        dialogs.save.folder = QFileInfo(path).path();
        inicjuj(dialogs.save.folder);
    }

    // The progress gets at least one step, so an empty selection still has a non-zero range.
    host.PokazPostepDwa(QString::fromUtf8(writermsg::kProgressCaption), std::max<int>(1, int(ids.size())));
    const ScopeGuard progress([&host] { host.closeProgress(); });
    print::BankRenderSource source(tr);
    print::TaskRenderer r(request.settings, source, &Prompter::current());
    const QStringList fields = sortFields(order);
    rtf::Document doc;
    rtf::CharFormat base;
    base.font = request.settings.T.fontName();
    base.size = 20;
    doc.lastParagraph().markFormat = base;
    host.startDocument(path, int(ids.size()));
    // Each task is read anew by its ID. A stop request returns false before anything is saved.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        host.setProgress(int(i));
        if (host.stopRequested())
            return false;
        fb::Statement st(tr, QStringLiteral(
            "SELECT Z.PYTANIE, Z.W1, Z.W2, Z.W3, Z.W4, Z.W5, Z.W6, Z.W7, Z.W8, Z.W9, Z.W10, Z.KLUCZ, "
            "T.ILEWARIANTOW, T.WARWYPISANE FROM ZADANIA Z LEFT JOIN TYPY T ON T.ID = Z.NR_TYPU WHERE Z.ID = :ID"));
        st.set(QStringLiteral("ID"), ids[i]);
        st.execute();
        if (!st.next())
            throw UserError(QString::fromUtf8(writermsg::kDatabaseError));
        QList<QByteArray> texts{st.value(0).toByteArray()};
        // The variant count is kept within 0…kSlots, so a negative count gives no variants.
        const int variants = std::clamp(toInt(st.value(12)), 0, kSlots);
        // Variant texts are added only when WARWYPISANE is 1. Otherwise the renderer gets only the
        // question, while LiczbaWariantow still holds the count.
        if (toInt(st.value(13)) == 1)
            for (int k = 1; k <= variants; ++k)
                texts << st.value(k).toByteArray();
        r.LiczbaWariantow = variants;
        // The document length before drawing, which is where this task's content starts.
        r.Pozycja = doc.length();
        // The last argument is the key followed by "<ID> ": key "AC" and ID 57 give "AC<57> ".
        r.NarysujZadanieDrukWszystkich(doc, texts, fields, ids[i], st.value(11).toString() + QStringLiteral("<%1> ").arg(ids[i]));
        fb::Statement pics(tr, QStringLiteral("SELECT BITMAPA FROM BITMAPY WHERE NR_ZADANIA = :ID ORDER BY ID ASC"));
        pics.set(QStringLiteral("ID"), ids[i]);
        pics.execute();
        while (pics.next())
            if (const auto p = pictureOfBlob(pics.value(0).toByteArray())) {
                doc.appendPicture(*p);
                for (int k = 0; k < 3; ++k)
                    doc.appendParagraph({}, rtf::ParaFormat{});
            }
        host.documentDone();
    }
    // Page setup is applied once all tasks are in. The document is then written in one step, and a
    // failure throws the message naming the path.
    print::applyPageSetup(doc, request.settings, false, false);
    const QByteArray bytes = rtf::write(doc);
    if (!saveWhole(path, bytes))
        throw UserError(filemsg::saveFailed(path));
    host.closeProgress();
    Prompter::current().notice(QString::fromUtf8(writermsg::kSaved));
    return true;
}

}
