/*
 * Holds an RTF document as a list of paragraphs. Each paragraph is a list of runs of text sharing
 * one character format, plus the paragraph's own format and the format of its mark. Positions
 * count each paragraph's characters plus one for each break, and starts_ caches each paragraph's
 * first position; every edit calls invalidate with the first paragraph it changes. Edits split
 * runs at the edge offsets with splitRunAt, find run indexes with runIndexAt, change whole runs,
 * then join neighbours with mergeRuns.
 */
#include "rtf/Document.h"
#include <algorithm>

namespace rtf {

void CharFormatChange::applyTo(CharFormat &f) const
{
    // Only the fields the change sets are copied, and the unset ones leave f as it was.
    if (font) f.font = *font;
    if (size) f.size = *size;
    if (bold) f.bold = *bold;
    if (italic) f.italic = *italic;
    if (underline) f.underline = *underline;
    if (color) f.color = *color;
    if (charset) f.charset = *charset;
    if (offset) f.offset = *offset;
    if (script) f.script = *script;
}

CharFormatChange CharFormatChange::all(const CharFormat &f)
{
    // Every field is set, so applying the result replaces the whole format.
    CharFormatChange c;
    c.font = f.font;
    c.size = f.size;
    c.bold = f.bold;
    c.italic = f.italic;
    c.underline = f.underline;
    c.color = f.color;
    c.charset = f.charset;
    c.offset = f.offset;
    c.script = f.script;
    return c;
}

void ParaFormatChange::applyTo(ParaFormat &f) const
{
    if (leftIndent) f.leftIndent = *leftIndent;
    if (firstIndent) f.firstIndent = *firstIndent;
    if (align) f.align = *align;
}

int Paragraph::length() const
{
    int n = 0;
    for (const Run &r : runs)
        n += int(r.text.size());
    return n;
}

// Pictures are compared by content and not by pointer, so a document and its copy compare equal.
static bool sameRuns(const QList<Run> &a, const QList<Run> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!(a[i].format == b[i].format) || a[i].text != b[i].text || bool(a[i].picture) != bool(b[i].picture))
            return false;
        if (a[i].picture && !(*a[i].picture == *b[i].picture))
            return false;
    }
    return true;
}

Document::Document()
{
    // A document always holds at least one paragraph, which starts(), length() and locate() rely
    // on.
    paras_.append(Paragraph{{}, defaultTaskFormat(), {}});
}

bool Document::operator==(const Document &o) const
{
    if (paras_.size() != o.paras_.size() || page_ != o.page_)
        return false;
    for (qsizetype i = 0; i < paras_.size(); ++i) {
        const Paragraph &a = paras_[i], &b = o.paras_[i];
        // starts_ is only a cache and takes no part in the comparison.
        if (!(a.format == b.format) || !(a.markFormat == b.markFormat) || !sameRuns(a.runs, b.runs))
            return false;
    }
    return true;
}

const std::vector<int> &Document::starts() const
{
    // Building at the end keeps every start but the new paragraphs': only those are counted.
    if (starts_.size() < size_t(paras_.size())) {
        starts_.reserve(size_t(paras_.size()));
        qsizetype i = qsizetype(starts_.size());
        // Continues from the last kept start, since each paragraph starts one break after the
        // previous one ends. Example: with lengths 3 and 5, the starts are 0 and 4, and a third
        // paragraph starts at 10.
        int s = i == 0 ? 0 : starts_.back() + paras_[i - 1].length() + 1;
        for (; i < paras_.size(); ++i) {
            starts_.push_back(s);
            s += paras_[i].length() + 1;
        }
    }
    return starts_;
}

int Document::length() const
{
    // The last paragraph has no break after it, so no 1 is added for it. Example: with lengths 3
    // and 5, the length is 4 + 5 = 9.
    return starts().back() + paras_.last().length();
}

Document::Where Document::locate(int pos) const
{
    const auto &st = starts();
    pos = std::clamp(pos, 0, length());
    // upper_bound finds the first start beyond pos, and the paragraph before it holds pos.
    // Example: with starts 0 and 4, pos 4 gives paragraph 1, offset 0, and pos 3 gives paragraph
    // 0, offset 3, which is its break.
    const auto it = std::upper_bound(st.begin(), st.end(), pos);
    const int i = int(it - st.begin()) - 1;
    return {i, pos - st[size_t(i)]};
}

QString Document::text() const
{
    QString t;
    for (qsizetype i = 0; i < paras_.size(); ++i) {
        // Each break is one '\r', so an index in this string equals a document position.
        if (i)
            t += QLatin1Char('\r');
        for (const Run &r : paras_[i].runs)
            t += r.text;
    }
    return t;
}

QString Document::plainText() const
{
    QString t;
    for (qsizetype i = 0; i < paras_.size(); ++i) {
        if (i)
            t += QLatin1String("\r\n");
        for (const Run &r : paras_[i].runs) {
            // Pictures are left out and both breaks and vertical tabs become CRLF, so indexes here
            // do not match positions.
            if (r.picture)
                continue;
            if (r.text.contains(QLatin1Char('\v')))
                t += QString(r.text).replace(QLatin1Char('\v'), QLatin1String("\r\n"));
            else
                t += r.text;
        }
    }
    return t;
}

QChar Document::charAt(int pos) const
{
    if (pos < 0 || pos >= length())
        return {};
    const Where w = locate(pos);
    const Paragraph &p = paras_[w.para];
    int o = w.offset;
    for (const Run &r : p.runs) {
        if (o < r.text.size())
            return r.text[o];
        o -= int(r.text.size());
    }
    // An offset past every run is the paragraph's break.
    return QLatin1Char('\r');
}

CharFormat Document::formatAt(int pos) const
{
    Where w = locate(pos);
    // At the very end the last character's format is given, not the mark's. An empty last
    // paragraph still gives its mark format.
    if (pos >= length() && w.offset > 0)
        --w.offset;  // at the end: the last character
    const Paragraph &p = paras_[w.para];
    int o = w.offset;
    for (const Run &r : p.runs) {
        if (o < r.text.size())
            return r.format;
        o -= int(r.text.size());
    }
    return p.markFormat;
}

ParaFormat Document::paraFormatAt(int pos) const
{
    return paras_[locate(pos).para].format;
}

const Picture *Document::pictureAt(int pos) const
{
    const Where w = locate(pos);
    int o = w.offset;
    for (const Run &r : paras_[w.para].runs) {
        if (o < r.text.size())
            return r.picture.get();
        o -= int(r.text.size());
    }
    return nullptr;
}

void Document::splitRunAt(Paragraph &p, int offset)
{
    int o = offset;
    for (qsizetype i = 0; i < p.runs.size(); ++i) {
        const int n = int(p.runs[i].text.size());
        // Nothing to split at the start of a run or at the paragraph's end. An offset equal to the
        // end of a middle run moves on and returns with o == 0 at the next run.
        if (o == 0 || o == n && i == p.runs.size() - 1)
            return;
        if (o < n) {
            Run tail = p.runs[i];
            tail.text = p.runs[i].text.mid(o);
            p.runs[i].text.truncate(o);
            // Both halves keep the format and the picture pointer, and the tail goes right after
            // the head.
            p.runs.insert(i + 1, tail);
            return;
        }
        o -= n;
    }
}

int Document::runIndexAt(const Paragraph &p, int offset)
{
    int o = 0;
    for (qsizetype i = 0; i < p.runs.size(); ++i) {
        // The first run starting at or after offset. After splitRunAt at that offset this is the
        // run just after the cut, or runs.size() at the end.
        if (o >= offset)
            return int(i);
        o += int(p.runs[i].text.size());
    }
    return int(p.runs.size());
}

void Document::mergeRuns(Paragraph &p)
{
    QList<Run> out;
    out.reserve(p.runs.size());
    for (Run &r : p.runs) {
        if (r.text.isEmpty())
            continue;
        // Empty runs are dropped and neighbours of equal format joined, except pictures, which
        // each stay a run of their own.
        if (!out.isEmpty() && !r.picture && !out.last().picture && out.last().format == r.format)
            out.last().text += r.text;
        else
            out.append(std::move(r));
    }
    p.runs = std::move(out);
}

void Document::insertText(int pos, const QString &text, const CharFormat &format)
{
    Where w = locate(pos);
    invalidate(w.para);
    qsizetype from = 0;
    while (true) {
        qsizetype end = from;
        // Each stretch up to a '\r' or '\n' goes into the current paragraph at the cursor.
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        if (end > from) {
            Paragraph &p = paras_[w.para];
            splitRunAt(p, w.offset);
            p.runs.insert(runIndexAt(p, w.offset), Run{format, text.mid(from, end - from), nullptr});
            mergeRuns(p);
            w.offset += int(end - from);
        }
        if (end >= text.size())
            break;
        // A paragraph break: the tail of this paragraph moves to a new one of the same format.
        Paragraph &p = paras_[w.para];
        splitRunAt(p, w.offset);
        const int k = runIndexAt(p, w.offset);
        // The new paragraph takes the old one's format and mark format, while the old paragraph's
        // mark takes the inserted format.
        Paragraph next{p.format, p.markFormat, p.runs.mid(k)};
        p.runs.resize(k);
        p.markFormat = format;
        paras_.insert(w.para + 1, std::move(next));
        w = {w.para + 1, 0};
        from = end + 1;
        // A CRLF pair counts as one break, and a lone '\r' or '\n' counts as one each. Example:
        // "a\r\nb" inserts a, one break, then b.
        if (text[end] == QLatin1Char('\r') && from < text.size() && text[from] == QLatin1Char('\n'))
            ++from;
    }
}

void Document::insertPicture(int pos, const Picture &picture, const CharFormat &format)
{
    const Where w = locate(pos);
    invalidate(w.para);
    Paragraph &p = paras_[w.para];
    splitRunAt(p, w.offset);
    // The picture takes one position, the PictureChar of its run. No merge follows here.
    p.runs.insert(runIndexAt(p, w.offset),
                  Run{format, QString(QChar(PictureChar)), std::make_shared<const Picture>(picture)});
}

void Document::insert(int pos, const Document &other)
{
    const Where w = locate(pos);
    invalidate(w.para);
    Paragraph &p = paras_[w.para];
    splitRunAt(p, w.offset);
    const int k = runIndexAt(p, w.offset);
    const QList<Paragraph> &src = other.paras_;
    // A source of one paragraph goes into the current paragraph whole, with no new break.
    if (src.size() == 1) {
        for (qsizetype i = 0; i < src[0].runs.size(); ++i)
            p.runs.insert(k + i, src[0].runs[i]);
        mergeRuns(p);
        return;
    }
    // Otherwise the current paragraph is cut. Its head takes the source's first runs and formats,
    // and the part after the cut joins the source's last runs but keeps the current paragraph's
    // formats. The source's middle paragraphs go in between.
    Paragraph tail{p.format, p.markFormat, p.runs.mid(k)};
    p.runs.resize(k);
    p.runs += src[0].runs;
    p.format = src[0].format;
    p.markFormat = src[0].markFormat;
    mergeRuns(p);
    tail.runs = src.last().runs + tail.runs;
    mergeRuns(tail);
    for (qsizetype i = 1; i + 1 < src.size(); ++i)
        paras_.insert(w.para + i, src[i]);
    // Example: a source of three paragraphs puts its middle one at w.para + 1 and the joined tail
    // at w.para + 2.
    paras_.insert(w.para + src.size() - 1, std::move(tail));
}

void Document::remove(int pos, int count)
{
    if (count <= 0)
        return;
    const Where a = locate(pos);
    // Both ends are located before anything changes, so they refer to the same positions.
    const Where b = locate(pos + count);
    invalidate(a.para);
    if (a.para == b.para) {
        Paragraph &p = paras_[a.para];
        splitRunAt(p, a.offset);
        splitRunAt(p, b.offset);
        // The second split works on the runs the first one left; splitting moves no offsets, so
        // both ends stay valid.
        p.runs.remove(runIndexAt(p, a.offset), runIndexAt(p, b.offset) - runIndexAt(p, a.offset));
        mergeRuns(p);
        return;
    }
    // The joined paragraph keeps the format of the break that survives, the last one's.
    Paragraph &head = paras_[a.para];
    Paragraph &last = paras_[b.para];
    splitRunAt(head, a.offset);
    head.runs.resize(runIndexAt(head, a.offset));
    splitRunAt(last, b.offset);
    head.runs += last.runs.mid(runIndexAt(last, b.offset));
    head.format = last.format;
    head.markFormat = last.markFormat;
    mergeRuns(head);
    // The paragraphs from a.para + 1 to b.para are dropped. last refers into paras_ and is not
    // used after this.
    paras_.remove(a.para + 1, b.para - a.para);
}

template<class Fn> void Document::forEachRange(int pos, int count, Fn &&fn)
{
    if (count <= 0)
        return;
    const int total = length();
    // The end is clamped to the document, while the mark test below uses the unclamped end.
    const int endPos = std::min(pos + count, total);
    const Where a = locate(pos);
    const Where b = locate(endPos);
    for (int i = a.para; i <= b.para; ++i) {
        Paragraph &p = paras_[i];
        const int s = i == a.para ? a.offset : 0;
        const int e = i == b.para ? b.offset : p.length();
        // The last paragraph's mark counts as covered when the range runs to the end.
        const bool mark = i < b.para || (i == paras_.size() - 1 && pos + count >= total);
        fn(p, s, e, mark);
    }
}

void Document::applyFormat(int pos, int count, const CharFormatChange &change)
{
    forEachRange(pos, count, [&](Paragraph &p, int s, int e, bool mark) {
        if (e > s) {
            splitRunAt(p, s);
            splitRunAt(p, e);
            const int i0 = runIndexAt(p, s), i1 = runIndexAt(p, e);
            for (int i = i0; i < i1; ++i)
                change.applyTo(p.runs[i].format);
            mergeRuns(p);
        }
        // A covered mark takes the change as well.
        if (mark)
            change.applyTo(p.markFormat);
    });
}

void Document::setFormat(int pos, int count, const CharFormat &format)
{
    applyFormat(pos, count, CharFormatChange::all(format));
}

void Document::applyParaFormat(int pos, int count, const ParaFormatChange &change)
{
    const Where a = locate(pos);
    // Every paragraph the range touches changes, including the one holding its end. A count of 0
    // changes the paragraph at pos.
    const Where b = locate(pos + std::max(count, 0));
    for (int i = a.para; i <= b.para; ++i)
        change.applyTo(paras_[i].format);
}

void Document::appendParagraph(const CharFormat &markFormat, const ParaFormat &nextFormat)
{
    // The closed paragraph's mark and the new paragraph's mark both take markFormat, and the cache
    // is invalidated from the paragraph before the new one.
    paras_.last().markFormat = markFormat;
    paras_.append(Paragraph{nextFormat, markFormat, {}});
    invalidate(int(paras_.size()) - 2);
}

Document Document::slice(int pos, int count) const
{
    Document d;
    // The default paragraph goes first, so the slice holds only copied paragraphs.
    d.paras_.clear();
    if (count < 0)
        count = 0;
    // Each copied paragraph keeps its formats, and its runs are cut to the part the range covers.
    // Example: slice(2, 3) of "abcd" and "ef" ends at position 5, paragraph 1 at offset 0, and
    // gives "cd" and an empty paragraph.
    const int endPos = std::min(pos + count, length());
    const Where b = locate(endPos);
    const Where a = locate(pos);
    for (int i = a.para; i <= b.para; ++i) {
        const Paragraph &p = paras_[i];
        const int s = i == a.para ? a.offset : 0;
        const int e = i == b.para ? b.offset : p.length();
        Paragraph q{p.format, p.markFormat, {}};
        int o = 0;
        for (const Run &r : p.runs) {
            const int n = int(r.text.size());
            const int rs = std::max(s, o), re = std::min(e, o + n);
            if (re > rs) {
                Run c = r;
                c.text = r.text.mid(rs - o, re - rs);
                q.runs.append(std::move(c));
            }
            o += n;
        }
        d.paras_.append(std::move(q));
    }
    if (d.paras_.isEmpty())
        d.paras_.append(Paragraph{{}, defaultTaskFormat(), {}});
    return d;
}

}  // namespace rtf
