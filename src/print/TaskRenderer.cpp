/*
 * Builds the rich-text output of tasks from their stored RTF texts, in the slot formats of the
 * print settings. Each question or variant text is parsed, and parsed once per distinct byte
 * string when the Teksty cache is set. It is then appended in a slot's format, with mapCharacter
 * laying the author's local deviations from the default task format over that slot. Out and Slide
 * append at the end of a document. The test layout instead builds a fragment and inserts it when
 * Pozycja lies inside the target. Each layout that completes leaves Pozycja at the end of what it
 * wrote, so the next call continues from there.
 */
#include "print/TaskRenderer.h"
#include "platform/Prompter.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <cmath>

namespace pyt::print {

using rtf::CharFormat;
using rtf::Document;
using rtf::ParaFormat;

static const QColor keyGreen(0x00, 0x80, 0x00);
static const QColor classPurple(0x80, 0x00, 0x80);
// Each task starts with a space in this size, written before it unless Podglad is set.
static constexpr int markerSize = 2;  // half-points: the 1-point task-start marker

void koma1W(QString &text, QString &firstLine)
{
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    if (cr < 0) {
        firstLine = text;
        text.clear();
        return;
    }
    firstLine = text.left(cr);
    // A carriage return second-to-last leaves "\r\n" whatever follows it: "ab\r\n" gives firstLine
    // "ab" and text "\r\n", while "ab\r\ncd" reaches the next case and gives text "cd".
    if (cr == text.size() - 2)
        text = QStringLiteral("\r\n");
    else if (cr + 1 < text.size() && text[cr + 1] == QLatin1Char('\n'))
        text = text.mid(cr + 2);
    else
        text = text.mid(cr + 1);
}

QString spacje(int count)
{
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

void UsunZnakiCR(Document &doc)
{
    const QString t = doc.text();
    // Walks backwards so that each removal leaves the positions of characters not yet visited
    // unchanged.
    for (qsizetype i = t.size() - 1; i >= 0; --i)
        if (t[i] == QLatin1Char('\r'))
            doc.remove(int(i), 1);
}

int WklejRTF(Document &target, int pos, int selLength, const QByteArray &rtfText)
{
    // An out-of-range position is pulled into the document, and the removal is cut at its end:
    // with length 10, pos 8 and selLength 5, only 2 characters go.
    pos = std::clamp(pos, 0, target.length());
    if (selLength > 0)
        target.remove(pos, std::min(selLength, target.length() - pos));
    const Document piece = rtf::read(rtfText);
    target.insert(pos, piece);
    return pos + piece.length();
}

Document readTaskText(const QByteArray &rtfText)
{
    // Parsed only after the removals are planned. Pictures are dropped back to front, so the
    // indices taken from one text() snapshot stay valid.
    Document d = rtf::read(rtfText);
    // Pictures have no place in the plain lines the renderer writes: drop them so that the source
    // characters stay aligned with the written ones.
    const QString t = d.text();
    for (qsizetype i = t.size() - 1; i >= 0; --i)
        if (t[i] == QChar(rtf::PictureChar))
            d.remove(int(i), 1);
    // The closing paragraph mark of a stored text is no line of the task.
    while (d.paragraphs().size() > 1 && d.paragraphs().last().runs.isEmpty())
        d.remove(d.length() - 1, 1);
    return d;
}

static int roundedHalfPoints(double points)
{
    // Rounds to whole points, at least 1, and doubles into half-points: 10.6 gives 22 and 0.3
    // gives 2.
    return std::max(1, int(std::lround(points))) * 2;
}

CharFormat slotFormat(const Tczcionka &slot, bool useMultiplier, double multiplier)
{
    CharFormat f;
    f.font = slot.fontName();
    f.size = roundedHalfPoints(useMultiplier ? slot.pointSize() * multiplier : slot.pointSize());
    const FontStyle st = slot.style();
    f.bold = st.bold;
    f.italic = st.italic;
    f.underline = st.underline;
    f.color = colorFromWin(slot.Fco);
    // The charset comes from no slot field: every slot format is East European until a source
    // character says otherwise.
    f.charset = rtf::EastEuropeCharset;
    return f;
}

CharFormat mapCharacter(const CharFormat &slotFmt, const CharFormat &s)
{
    // Only what differs from the default task format overrides the slot. A character left in the
    // default keeps the slot's format unchanged.
    const CharFormat def = rtf::defaultTaskFormat();
    CharFormat f = slotFmt;
    if (s.charset != rtf::EastEuropeCharset)
        f.charset = s.charset;
    if (s.font != def.font)
        f.font = s.font;
    // A deviating size is scaled from the size in use (multiplier included).
    if (s.size != def.size)
        f.size = roundedHalfPoints(slotFmt.pointSize() * s.size / def.size);
    // Styles are only added by OR. A source character can never take bold, italic or underline
    // away from a slot that has them.
    if (s.bold || s.italic || s.underline) {
        f.bold = f.bold || s.bold;
        f.italic = f.italic || s.italic;
        f.underline = f.underline || s.underline;
    }
    if (s.color.isValid())
        f.color = s.color;
    if (s.isShifted()) {
        f.offset = s.offset;
        f.script = s.script;
        // Raised or lowered characters shrink to 80 % of the size reached so far: 12 pt becomes
        // 9.6, rounded to 10 pt.
        f.size = roundedHalfPoints(f.pointSize() * 0.8);
    }
    return f;
}

TaskRenderer::TaskRenderer(const UstawieniaWydruku &settings, RenderSource &source, Prompter *prompter)
    : s_(settings), src_(source), prompter_(prompter)
{
}

void TaskRenderer::AtrybutyCzcionek(Document &target, int &position, bool useMultiplier, const Tczcionka &slot,
                                    int count, const Document &source, int sourceStart) const
{
    const CharFormat base = slotFormat(slot, useMultiplier, s_.multiplier());
    // The count is clipped to the target's end. When nothing is left, position does not move.
    count = std::min(count, target.length() - position);
    if (count <= 0)
        return;
    target.setFormat(position, count, base);
    // Walk the source's runs: each group of equally formatted source characters is one change.
    int i = 0;
    const int srcLen = source.length();
    // Characters past the source's end keep the base format set above.
    while (i < count && sourceStart + i < srcLen) {
        const CharFormat sf = source.formatAt(sourceStart + i);
        int j = i + 1;
        while (j < count && sourceStart + j < srcLen && source.formatAt(sourceStart + j) == sf)
            ++j;
        const CharFormat mf = mapCharacter(base, sf);
        if (!(mf == base))
            target.setFormat(position + i, j - i, mf);
        i = j;
    }
    // Advances by the clipped count, so the caller continues after what was actually formatted.
    position += count;
}

// Appends at the end of the target document.
struct TaskRenderer::Out {
    Document &d;
    CharFormat last;
    void para(const ParaFormat &f) { d.lastParagraph().format = f; }
    void text(const QString &t, const CharFormat &f)
    {
        // Empty text changes nothing, not even last, so the next paragraph mark keeps the previous
        // format.
        if (t.isEmpty())
            return;
        d.appendText(t, f);
        last = f;
    }
    // The closing mark takes the format of the last text written, so an empty line after it is
    // sized like that text.
    void end() { d.appendParagraph(last, ParaFormat{}); }
    // An empty paragraph of the given mark format.
    void emptyPara(const CharFormat &mark)
    {
        // The spacing is carried by the size of this empty paragraph's mark.
        para(ParaFormat{});
        d.appendParagraph(mark, ParaFormat{});
    }
};

static bool isBlank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// Plain text of the paragraphs [from, to) of a document, joined by "\r\n", and its first position.
static int paraStart(const Document &d, int para)
{
    int pos = 0;
    for (int i = 0; i < para; ++i)
        pos += d.paragraphs()[i].length() + 1;
    return pos;
}

static QString paraText(const rtf::Paragraph &p)
{
    QString t;
    for (const rtf::Run &r : p.runs)
        t += r.text;
    return t;
}

void TaskRenderer::writeQuestion(Out &o, const Document &q, const QString &prefix, bool useMul, bool indent)
{
    // prefix is already written in slot N; first line in slot N, further lines in slot T.
    Q_UNUSED(prefix);
    // The indent is converted from millimetres to points and then to twentieths of a point.
    const ParaFormat qpf{indent ? mmToPoints(s_.USTAW1) * 20 : 0, 0, rtf::Align::Left};
    const QList<rtf::Paragraph> &ps = q.paragraphs();
    int srcPos = 0;
    for (qsizetype k = 0; k < ps.size(); ++k) {
        const QString t = paraText(ps[k]).replace(QLatin1Char('\v'), QLatin1Char('\r'));
        // Each source paragraph after the first closes the previous one. A blank line gets the
        // default paragraph format, without the indent.
        if (k > 0) {
            o.end();
            o.para(isBlank(t) ? ParaFormat{} : qpf);
        }
        const Tczcionka &slot = k == 0 ? s_.N : s_.T;
        const CharFormat f = slotFormat(slot, useMul, s_.multiplier());
        int at = o.d.length();
        o.text(t, f);
        AtrybutyCzcionek(o.d, at, useMul, slot, int(t.size()), q, srcPos);
        // The mark format follows the last character actually written, which may carry a source
        // deviation rather than the slot's format.
        o.last = o.d.formatAt(o.d.length() - 1);
        // Adds 1 for the paragraph mark, so srcPos stays on the source position of the next
        // paragraph's first character.
        srcPos += ps[k].length() + 1;
    }
    o.end();
}

void TaskRenderer::writeSpacing(Out &o, const Tczcionka &slot, int index, bool useMul)
{
    // Index 0 writes no empty paragraph at all.
    if (index == 0)
        return;
    // The chosen spacing index counts under the multiplier as well.
    CharFormat f = slotFormat(slot, false, 1.0);
    const double pts = spacingFactor(index) * slot.pointSize() * (useMul ? s_.multiplier() : 1.0);
    // Converted to half-points with a minimum of 1. If spacingFactor gave 0.5 for a 10 pt slot
    // with multiplier 1.2, the mark would be 6 pt, or 12 half-points.
    f.size = std::max(1, int(std::lround(pts * 2)));
    o.emptyPara(f);
}

Document TaskRenderer::text(const QByteArray &rtfText) const
{
    if (!Teksty)
        return readTaskText(rtfText);
    const auto it = Teksty->constFind(rtfText);
    if (it != Teksty->cend())
        return *it;
    // Without a cache, every call parses again. With one, the first parse is stored under the RTF
    // bytes, and later calls return a copy of the stored document.
    return *Teksty->insert(rtfText, readTaskText(rtfText));
}

void TaskRenderer::NarysujZadanie(Document &target, const QList<QByteArray> &lines, int version, int taskId,
                                  const QString &keyMarks, int number)
{
    Document frag;
    // Inside the target, the task is built in frag and inserted at Pozycja. At or past the end, it
    // is written straight into the target.
    const bool atEnd = Pozycja >= target.length();
    Document &d = atEnd ? target : frag;
    Out o{d, {}};
    const double mul = s_.multiplier();
    const QString dot = s_.dot();
    bool useMul = false;
    QString km = keyMarks;
    if (!km.isEmpty()) {
        // The multiplier applies only when key marks are shown and AUTOWORD is set. The marks then
        // get a trailing space before the number.
        useMul = s_.AUTOWORD != 0;
        km += QLatin1Char(' ');
    }
    QString lead = Podglad ? QString() : QStringLiteral(" ");
    CharFormat leadFmt = slotFormat(s_.N, useMul, mul);
    leadFmt.size = markerSize;

    // A comment goes before the question and takes the start marker, which is then cleared so that
    // each task has a single marker.
    if (Komentarze && !keyMarks.isEmpty()) {
        if (const auto k = src_.komentarz(taskId)) {
            const Document c = readTaskText(*k);
            o.para(ParaFormat{});
            o.text(lead, leadFmt);
            o.text(QStringLiteral("***Komentarz***"), slotFormat(s_.L, true, mul));
            const QString t = c.text().replace(QLatin1Char('\v'), QLatin1Char('\r'));
            int at = d.length();
            o.text(t, slotFormat(s_.W, true, mul));
            AtrybutyCzcionek(d, at, true, s_.W, int(t.size()), c, 0);
            o.end();
            lead.clear();
        }
    }

    const Document q = text(lines.value(0));
    o.para(ParaFormat{mmToPoints(s_.USTAW1) * 20, 0, rtf::Align::Left});
    o.text(lead, leadFmt);
    if (!km.isEmpty()) {
        CharFormat kf = slotFormat(s_.N, useMul, mul);
        kf.bold = true;
        kf.italic = kf.underline = false;
        kf.color = keyGreen;
        o.text(km, kf);
    }
    QString prefix = QString::number(number);
    // The interleave entry is shown only with key marks and a version above 0. Number 5 with entry
    // "12" and dot "." gives "5 [12]. ".
    if (!keyMarks.isEmpty() && version > 0)
        prefix += QStringLiteral(" [") + src_.przeplot(number, version) + QLatin1Char(']');
    prefix += dot + QLatin1Char(' ');
    o.text(prefix, slotFormat(s_.N, useMul, mul));
    writeQuestion(o, q, prefix, useMul, true);
    writeSpacing(o, s_.W, s_.DYSTPW, useMul);
    // Extra lines past LiczbaWariantow are ignored, and fewer lines write fewer variants. Labels
    // run A, B, C and so on.
    const qsizetype variants = std::min<qsizetype>(lines.size() - 1, LiczbaWariantow);
    for (qsizetype i = 1; i <= variants; ++i) {
        o.para(ParaFormat{mmToPoints(s_.INDB) * 20, 0, rtf::Align::Left});
        o.text(QChar(char16_t(u'A' + i - 1)) + dot + spacje(s_.INDI), slotFormat(s_.L, useMul, mul));
        const Document v = text(lines[i]);
        const QString t = v.text().replace(QLatin1Char('\v'), QLatin1Char('\r'));
        int at = d.length();
        o.text(t, slotFormat(s_.W, useMul, mul));
        AtrybutyCzcionek(d, at, useMul, s_.W, int(t.size()), v, 0);
        o.end();
        writeSpacing(o, s_.W, s_.DYSTWW, useMul);
    }
    o.para(ParaFormat{});
    writeSpacing(o, s_.T, s_.DYSTPP, useMul);
    if (atEnd) {
        Pozycja = target.length();
    } else {
        target.insert(Pozycja, frag);
        // Moves past the inserted fragment, so the next task follows this one.
        Pozycja += frag.length();
    }
}

static QString classificationLine(const QStringList &sortFields, const Klasyfikacja &k)
{
    const QString tab = QStringLiteral("\t");
    QString s;
    for (const QString &raw : sortFields) {
        // Field names are compared trimmed and case-insensitively. Unknown names add nothing.
        const QString f = raw.trimmed().toUpper();
        if (f == QLatin1String("NR_DZIALU"))
            s += QStringLiteral("DZIAŁ= ") + k.dzial + QStringLiteral("',") + tab;
        else if (f == QLatin1String("NR_TEMATU"))
            s += k.temat ? QStringLiteral("TEMAT= '") + *k.temat + QStringLiteral("',") + tab
                         : QStringLiteral("TEMAT=............,") + tab;
        else if (f == QLatin1String("NR_AUTORA"))
            s += QStringLiteral("AUTOR= '") + k.autor + QStringLiteral("',") + tab;
        else if (f == QLatin1String("STANDARD"))
            s += QStringLiteral("STANDARD= '") + k.standard + QStringLiteral("',") + tab;
        else if (f == QLatin1String("POZIOM"))
            s += QStringLiteral("POZIOM= '") + k.poziom + QStringLiteral("',") + tab;
        else if (f == QLatin1String("NR_GRUPY") && k.grupa)
            s += QStringLiteral("GRUPA= '") + *k.grupa + QStringLiteral("',") + tab;
    }
    return s;
}

void TaskRenderer::NarysujZadanieDrukWszystkich(Document &target, const QList<QByteArray> &lines,
                                                const QStringList &sortFields, int taskId, const QString &keyMarks)
{
    Out o{target, {}};
    const double mul = s_.multiplier();
    // The listing always applies the multiplier and always writes the start marker, even in
    // preview.
    const bool useMul = true;
    o.para(ParaFormat{});
    CharFormat leadFmt = slotFormat(s_.N, useMul, mul);
    leadFmt.size = markerSize;
    o.text(QStringLiteral(" "), leadFmt);
    CharFormat kf = slotFormat(s_.N, useMul, mul);
    kf.bold = true;
    kf.italic = kf.underline = false;
    kf.color = keyGreen;
    o.text(keyMarks, kf);
    o.end();
    o.para(ParaFormat{});
    CharFormat cf = kf;
    cf.color = classPurple;
    // Uses the key marks' bold format, recoloured purple.
    o.text(classificationLine(sortFields, src_.klasyfikacja(taskId)), cf);
    o.end();
    const Document q = text(lines.value(0));
    o.para(ParaFormat{});
    writeQuestion(o, q, {}, useMul, false);
    writeSpacing(o, s_.W, s_.DYSTPW, useMul);
    const qsizetype variants = std::min<qsizetype>(lines.size() - 1, LiczbaWariantow);
    for (qsizetype i = 1; i <= variants; ++i) {
        o.para(ParaFormat{});
        // Here INDB and INDI are counts of spaces rather than indents, and the letter has no dot.
        o.text(spacje(s_.INDB) + QChar(char16_t(u'A' + i - 1)) + spacje(s_.INDI),
               slotFormat(s_.L, useMul, mul));
        const Document v = text(lines[i]);
        const QString t = v.text().replace(QLatin1Char('\v'), QLatin1Char('\r'));
        int at = target.length();
        o.text(t, slotFormat(s_.W, useMul, mul));
        AtrybutyCzcionek(target, at, useMul, s_.W, int(t.size()), v, 0);
        o.end();
        writeSpacing(o, s_.W, s_.DYSTWW, useMul);
    }
    o.para(ParaFormat{});
    writeSpacing(o, s_.T, s_.DYSTPP, useMul);
    // Always appends at the end, so Pozycja becomes the target's length.
    Pozycja = target.length();
}

namespace {
// The characters of one slide paragraph with the source character each one came from.
struct Slide {
    Document &d;
    CharFormat sep;  // "~" and other written characters outside a source
    void plain(const QString &t, const CharFormat &f) { if (!t.isEmpty()) d.appendText(t, f); }
    // Appends the source's characters listed in idx (−1: the character of t written as a separator).
    void mapped(const QString &t, const QList<int> &idx, const CharFormat &slotFmt, const Document &src)
    {
        qsizetype i = 0;
        while (i < t.size()) {
            // Characters with index −1 take the separator format. Consecutive characters whose
            // resulting format is the same are appended in one call.
            const CharFormat f = idx[i] < 0 ? sep : mapCharacter(slotFmt, src.formatAt(idx[i]));
            qsizetype j = i + 1;
            while (j < t.size()) {
                const CharFormat g = idx[j] < 0 ? sep : mapCharacter(slotFmt, src.formatAt(idx[j]));
                if (!(g == f))
                    break;
                ++j;
            }
            d.appendText(t.mid(i, j - i), f);
            i = j;
        }
    }
};

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\v');
}

// The source's text without its line breaks, with the index of each kept character.
void withoutBreaks(const Document &src, QString &t, QList<int> &idx)
{
    const QString s = src.text();
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!isBreak(s[i])) {
            t += s[i];
            idx << int(i);
        }
}
}  // namespace

bool TaskRenderer::NarysujZadaniePPT(Document &target, const QList<QByteArray> &lines, int typeId, int taskId,
                                     const QString &keyMarks, int number)
{
    Q_UNUSED(number);
    const std::optional<Statystyki> stats = src_.historia(taskId, DataDoPrezentacji);
    // The question is asked before anything is written, so a No leaves the target unchanged and
    // Pozycja where it was.
    if (!stats && !IgnorujBrakStatystyk) {
        Prompter &p = prompter_ ? *prompter_ : Prompter::current();
        if (!p.yesNo(QStringLiteral("Nie znaleziono danych statyst. dla zadania: %1\nIgnorować wszystkie błędy tego typu?")
                         .arg(taskId),
                     Icon::Warning))
            return false;
        // Answering Yes silences this question for later tasks of the same renderer.
        IgnorujBrakStatystyk = true;
    }
    const QString dot = s_.dot();
    Slide sl{target, slotFormat(s_.N, false, 1.0)};
    sl.sep.color = Qt::black;
    sl.sep.bold = sl.sep.italic = sl.sep.underline = false;
    // Sets a left indent of 30 points, expressed in twentieths of a point.
    target.lastParagraph().format = ParaFormat{30 * 20, 0, rtf::Align::Left};
    CharFormat kf;
    kf.font = QStringLiteral("Arial");
    kf.charset = rtf::EastEuropeCharset;
    kf.color = keyGreen;
    kf.bold = true;
    kf.size = slotFormat(s_.N, false, 1.0).size;
    QString head;
    if (!keyMarks.isEmpty())
        head = QLatin1Char('~') + keyMarks;
    if (stats)
        head += QStringLiteral("Łatwość=") + stats->latwosc + QStringLiteral("%;   Moc=") + stats->moc;
    sl.plain(head, kf);

    const Document q = text(lines.value(0));
    const QString qs = q.text();
    const CharFormat nf = slotFormat(s_.N, false, 1.0);
    QString t;
    QList<int> idx;
    // For types 2 and 6, the characters just before and after the first "ponieważ" become
    // separators. "A, ponieważ B" becomes "~A,~ponieważ~B", and the two inserted "~" take the
    // separator format.
    const qsizetype because = qs.toLower().indexOf(QStringLiteral("ponieważ"));
    if ((typeId == 2 || typeId == 6) && because >= 0) {
        QString s = qs;
        if (because > 0)
            s[because - 1] = QLatin1Char('~');
        if (because + 8 < s.size())
            s[because + 8] = QLatin1Char('~');
        t = QStringLiteral("~");
        idx << -1;
        for (qsizetype i = 0; i < s.size(); ++i)
            if (!isBreak(s[i])) {
                t += s[i];
                // A "~" already in the source keeps its source index and format. Only the replaced
                // characters map to −1.
                idx << (s[i] == QLatin1Char('~') && qs[i] != QLatin1Char('~') ? -1 : int(i));
            }
    } else if (typeId == 3 || typeId == 7) {
        qsizetype from = 0;
        // Running one step past the end closes the last line. Each non-blank line gets its own
        // leading "~", and blank lines vanish: "x\r\ry" becomes "~x~y".
        for (qsizetype i = 0; i <= qs.size(); ++i) {
            if (i < qs.size() && !isBreak(qs[i]))
                continue;
            if (!isBlank(qs.mid(from, i - from))) {
                t += QLatin1Char('~');
                idx << -1;
                for (qsizetype k = from; k < i; ++k) {
                    t += qs[k];
                    idx << int(k);
                }
            }
            from = i + 1;
        }
    } else {
        t = QStringLiteral("~");
        idx << -1;
        withoutBreaks(q, t, idx);
    }
    sl.mapped(t, idx, nf, q);

    const qsizetype variants = std::min<qsizetype>(lines.size() - 1, LiczbaWariantow);
    for (qsizetype i = 1; i <= variants; ++i) {
        sl.plain(QStringLiteral("~"), sl.sep);
        sl.plain(QChar(char16_t(u'A' + i - 1)) + dot + spacje(s_.INDI), slotFormat(s_.L, false, 1.0));
        const Document v = text(lines[i]);
        QString vt;
        QList<int> vi;
        withoutBreaks(v, vt, vi);
        sl.mapped(vt, vi, slotFormat(s_.W, false, 1.0), v);
    }
    if (Komentarze && !keyMarks.isEmpty()) {
        if (const auto k = src_.komentarz(taskId)) {
            const Document c = readTaskText(*k);
            // A comment that is blank after parsing adds no separator or heading.
            if (!isBlank(c.plainText())) {
                sl.plain(QStringLiteral("~"), sl.sep);
                sl.plain(QStringLiteral("***Komentarz***: "), slotFormat(s_.L, false, 1.0));
                QString ct;
                QList<int> ci;
                withoutBreaks(c, ct, ci);
                sl.mapped(ct, ci, slotFormat(s_.W, false, 1.0), c);
            }
        }
    }
    // Closes the slide paragraph with the format of its last character. A second, empty paragraph
    // follows when InnyNizWord2016 is set.
    target.appendParagraph(target.formatAt(target.length() - 1), ParaFormat{});
    if (InnyNizWord2016)
        target.appendParagraph(target.formatAt(target.length() - 1), ParaFormat{});
    Pozycja = target.length();
    return true;
}

static QByteArray sampleText(const QString &text)
{
    Document d;
    d.appendText(text, rtf::defaultTaskFormat());
    return rtf::write(d);
}

Document samplePreview(const UstawieniaWydruku &settings)
{
    // A base RenderSource finds nothing, so the preview has no comment, interleave entry or
    // statistics.
    RenderSource none;
    TaskRenderer r(settings, none);
    r.Podglad = true;
    r.LiczbaWariantow = 5;
    r.Pozycja = 0;
    Document d;
    QList<QByteArray> first{sampleText(QStringLiteral("Co to jest fotosynteza?"))};
    for (const char *v : {"Przyswajanie białka zachodzące w świetle słonecznym", "Przemiana materii",
                          "Przyswajanie węgla z powietrza przez rośliny", "Oddychanie roślin",
                          "Naświetlanie promieniami gamma"})
        first << sampleText(QString::fromUtf8(v));
    // With no key marks, version 1 adds no interleave entry and the multiplier is not applied.
    r.NarysujZadanie(d, first, 1, 78, {}, 78);
    r.NarysujZadanie(d, {sampleText(QStringLiteral("Treść kolejnego zadania testowego tworzonego testu"))}, 1, 79, {}, 79);
    return d;
}

}  // namespace pyt::print
