// Moodle XML: <quiz> of <question> elements. Written as Moodle's own export writes them (category
// pseudo-questions, multichoice, truefalse, essay), read with the elements Moodle's importer reads.
#include "Exchange.h"
#include "HtmlText.h"
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace pyt::exchange {

namespace {

// Writes <name><text>…</text></name>. With cdata set and a non-empty text, the text goes into a
// CDATA section; otherwise the writer escapes it.
void textElement(QXmlStreamWriter &w, const QString &name, const QString &text, bool cdata = false)
{
    w.writeStartElement(name);
    w.writeStartElement(QStringLiteral("text"));
    if (cdata && !text.isEmpty())
        w.writeCDATA(text);
    else
        w.writeCharacters(text);
    w.writeEndElement();
    w.writeEndElement();
}

// An HTML text with its files: <name format="html"><text><![CDATA[…]]></text><file …>…</file></name>.
void richElement(QXmlStreamWriter &w, const QString &name, const QString &html, const QList<HtmlFile> &files,
                 const QString &extraAttribute = {}, const QString &extraValue = {})
{
    // Leaves the name element open. The caller must end it, and may first add more children, as
    // the answer loop does with its feedback.
    w.writeStartElement(name);
    if (!extraAttribute.isEmpty())
        w.writeAttribute(extraAttribute, extraValue);
    w.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    w.writeStartElement(QStringLiteral("text"));
    if (!html.isEmpty())
        w.writeCDATA(html);
    w.writeEndElement();
    for (const HtmlFile &f : files) {
        w.writeStartElement(QStringLiteral("file"));
        w.writeAttribute(QStringLiteral("name"), f.name);
        w.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
        w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
        // Each file is written as base64 text under path "/", in list order.
        w.writeCharacters(QString::fromLatin1(f.bytes.toBase64()));
        w.writeEndElement();
    }
}

// An element with format="html" and an empty <text> child.
void emptyFeedback(QXmlStreamWriter &w, const QString &name)
{
    w.writeStartElement(name);
    w.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    w.writeTextElement(QStringLiteral("text"), QString());
    w.writeEndElement();
}

}

// Items are written in the given order. A category entry precedes the first item and comes again
// whenever the path changes, so items ordered A, B, A by category produce three category entries.
QByteArray writeMoodleXml(const QList<Item> &items)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("quiz"));
    QString category;
    bool first = true;
    for (const Item &item : items) {
        const QString path = detail::categoryPath(item.section, item.topic);
        if (first || path != category) {
            // Category entries carry question number 0 in the comment before them.
            w.writeComment(QStringLiteral(" question: 0 "));
            w.writeStartElement(QStringLiteral("question"));
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
            textElement(w, QStringLiteral("category"), path);
            w.writeStartElement(QStringLiteral("info"));
            w.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
            w.writeTextElement(QStringLiteral("text"), QString());
            w.writeEndElement();
            w.writeEndElement();
            category = path;
            first = false;
        }
        const bool tf = detail::isTrueFalse(item);
        // Open questions win over true/false, and everything else is multichoice.
        const QString type = item.open() ? QStringLiteral("essay") : tf ? QStringLiteral("truefalse") : QStringLiteral("multichoice");
        w.writeComment(QStringLiteral(" question: %1 ").arg(item.id));
        w.writeStartElement(QStringLiteral("question"));
        w.writeAttribute(QStringLiteral("type"), type);
        textElement(w, QStringLiteral("name"), detail::questionName(item));

        QList<HtmlFile> files;
        // Pictures inside the text are named obraz1, obraz2 and so on. The item's separate
        // pictures follow as their own paragraphs named ilustracja1, ilustracja2 and so on, so the
        // two sets never share a name.
        QString html = toHtml(item.question, files, QStringLiteral("obraz"));
        for (int p = 0; p < item.pictures.size(); ++p) {
            QString suffix;
            const QByteArray bytes = detail::platformPicture(item.pictures[p], suffix);
            const QString name = QStringLiteral("ilustracja%1.%2").arg(p + 1).arg(suffix);
            files.append({name, bytes});
            html += QStringLiteral("<p><img src=\"") + kPluginFile + name + QStringLiteral("\" alt=\"\"></p>");
        }
        richElement(w, QStringLiteral("questiontext"), html, files);
        // Closes questiontext, which richElement left open.
        w.writeEndElement();
        if (item.comment) {
            QList<HtmlFile> commentFiles;
            const QString c = toHtml(*item.comment, commentFiles, QStringLiteral("komentarz"));
            richElement(w, QStringLiteral("generalfeedback"), c, commentFiles);
            w.writeEndElement();
        } else {
            emptyFeedback(w, QStringLiteral("generalfeedback"));
        }
        w.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1.0000000"));
        // The penalty is 1 for open and true/false questions and 0.3333333 for multichoice.
        w.writeTextElement(QStringLiteral("penalty"), item.open() || tf ? QStringLiteral("1.0000000") : QStringLiteral("0.3333333"));
        w.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        // An id of zero or less writes an empty idnumber.
        w.writeTextElement(QStringLiteral("idnumber"), item.id > 0 ? QString::number(item.id) : QString());
        if (item.open()) {
            w.writeTextElement(QStringLiteral("responseformat"), QStringLiteral("editor"));
            w.writeTextElement(QStringLiteral("responserequired"), QStringLiteral("1"));
            w.writeTextElement(QStringLiteral("responsefieldlines"), QStringLiteral("10"));
            w.writeTextElement(QStringLiteral("attachments"), QStringLiteral("0"));
            w.writeTextElement(QStringLiteral("attachmentsrequired"), QStringLiteral("0"));
            emptyFeedback(w, QStringLiteral("graderinfo"));
            emptyFeedback(w, QStringLiteral("responsetemplate"));
        } else if (tf) {
            // Key "A" means the statement is true. The answers go out as "true" then "false", and
            // fraction 100 goes to the one matching the key: with key "B", "false" gets 100.
            const bool isTrue = item.key == QLatin1String("A");
            for (int s = 0; s < 2; ++s) {
                w.writeStartElement(QStringLiteral("answer"));
                w.writeAttribute(QStringLiteral("fraction"), (s == 0) == isTrue ? QStringLiteral("100") : QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("format"), QStringLiteral("moodle_auto_format"));
                w.writeTextElement(QStringLiteral("text"), s == 0 ? QStringLiteral("true") : QStringLiteral("false"));
                emptyFeedback(w, QStringLiteral("feedback"));
                w.writeEndElement();
            }
        } else {
            w.writeTextElement(QStringLiteral("single"), item.single ? QStringLiteral("true") : QStringLiteral("false"));
            w.writeTextElement(QStringLiteral("shuffleanswers"), item.shuffle ? QStringLiteral("true") : QStringLiteral("false"));
            w.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("ABCD"));
            w.writeTextElement(QStringLiteral("showstandardinstruction"), QStringLiteral("0"));
            emptyFeedback(w, QStringLiteral("correctfeedback"));
            emptyFeedback(w, QStringLiteral("partiallycorrectfeedback"));
            emptyFeedback(w, QStringLiteral("incorrectfeedback"));
            // f is indexed like variants; each variant's fraction is written as its answer's
            // fraction attribute.
            const QList<double> f = detail::fractions(item);
            for (int s = 0; s < item.variants.size(); ++s) {
                QList<HtmlFile> answerFiles;
                // The file prefix names the variant letter: for s = 1 it is "wariantB_", so that
                // variant's pictures become "wariantB_1.png" and so on.
                const QString a = toHtml(item.variants[s], answerFiles, QStringLiteral("wariant%1_").arg(QChar(char16_t(u'A' + s))));
                richElement(w, QStringLiteral("answer"), a, answerFiles, QStringLiteral("fraction"), detail::fractionText(f[s]));
                emptyFeedback(w, QStringLiteral("feedback"));
                // Closes <answer> after its feedback, so the feedback is written inside the
                // answer.
                w.writeEndElement();
            }
        }
        if (!item.typeName.isEmpty()) {
            w.writeStartElement(QStringLiteral("tags"));
            w.writeStartElement(QStringLiteral("tag"));
            // The item's type name travels as a tag with the kTypeTag prefix.
            w.writeTextElement(QStringLiteral("text"), QLatin1String(detail::kTypeTag) + item.typeName);
            w.writeEndElement();
            w.writeEndElement();
        }
        // Closes the question element.
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// ---- reading ----

namespace {

// One element with what it holds: enough of a tree for a question.
struct Node {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    QList<Node> children;
    int line = 0;

    // Returns the first child with that name, or null when there is none.
    const Node *child(QStringView n) const
    {
        for (const Node &c : children)
            if (c.name == n)
                return &c;
        return nullptr;
    }
    // Returns the text of the child's own <text> child, or the child's direct text when it has
    // none. A missing child gives an empty string.
    QString childText(QStringView n) const
    {
        const Node *c = child(n);
        if (!c)
            return {};
        const Node *t = c->child(u"text");
        return (t ? t->text : c->text);
    }
    // Reads a no-namespace attribute; a missing one gives an empty string.
    QString attribute(QStringView n) const { return attributes.value(QString(), n.toString()).toString(); }
};

constexpr int kMaxDepth = 64;

// Must be called with the reader on a StartElement. Collects attributes, concatenated character
// data (CDATA included) and child elements recursively up to the matching end tag. Returns false
// when input ends first, or when nesting exceeds kMaxDepth, which also raises a reader error.
bool readNode(QXmlStreamReader &r, Node &node, int depth)
{
    node.name = r.name().toString();
    node.attributes = r.attributes();
    node.line = int(r.lineNumber());
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth > kMaxDepth) {
                r.raiseError(QStringLiteral("zbyt głębokie zagnieżdżenie elementów"));
                return false;
            }
            node.children.append(Node{});
            if (!readNode(r, node.children.last(), depth + 1))
                return false;
            break;
        }
        case QXmlStreamReader::Characters:
            node.text += r.text();
            break;
        case QXmlStreamReader::EndElement:
            return true;
        default:
            break;
        }
    }
    // Input ran out before the element's end tag.
    return false;
}

// A text as a document, plus the pictures of its files in the order chosen by richText.
struct TextWithFiles {
    rtf::Document doc;
    QList<QByteArray> pictures;
};

// A text element: its format decides how the text is read; <img> of files become pictures.
std::optional<TextWithFiles> richText(const Node &element, QString &problem)
{
    // Fails with a message in problem when any attached file does not decode as a picture.
    TextWithFiles out;
    const Node *t = element.child(u"text");
    const QString text = t ? t->text : QString();
    const QString format = element.attribute(u"format");
    QStringList images;
    // Formats "html", "moodle_auto_format" and an empty format are read as HTML, except that
    // moodle_auto_format text without any < is read as plain text. Any other format is read as
    // plain text.
    if (format == QLatin1String("html") || format.isEmpty() || format == QLatin1String("moodle_auto_format"))
        out.doc = format == QLatin1String("moodle_auto_format") && !text.contains(u'<') ? fromPlain(text) : fromHtml(text, &images);
    else
        out.doc = fromPlain(text);
    QHash<QString, QByteArray> files;
    QStringList order;
    // Files are keyed by name; a repeated name keeps the last data. order keeps their document
    // order.
    for (const Node &c : element.children)
        if (c.name == QLatin1String("file")) {
            const QString name = c.attribute(u"name");
            files.insert(name, QByteArray::fromBase64(c.text.toLatin1()));
            order << name;
        }
    // Pictures in the order the text shows them, then files the text never shows.
    QStringList names;
    for (const QString &src : images) {
        // Sources are percent-decoded to match file names: "my%20pic.png" finds the file "my
        // pic.png".
        const QString name = QUrl::fromPercentEncoding(src.toUtf8());
        // Only sources naming an attached file count, and each counts once.
        if (files.contains(name) && !names.contains(name))
            names << name;
    }
    for (const QString &name : order)
        if (!names.contains(name))
            names << name;
    for (const QString &name : names) {
        // An empty result means the file did not decode, and the whole text fails.
        const QByteArray pic = detail::bankPicture(files.value(name));
        if (pic.isEmpty()) {
            problem = QStringLiteral("nie można odczytać ilustracji „%1”").arg(name);
            return std::nullopt;
        }
        out.pictures << pic;
    }
    return out;
}

// Accepts a number from -100 to 100 with a small tolerance for rounding, such as "-33.33333". An
// empty or missing attribute, "abc" or "150" is refused.
bool parseFraction(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && value >= -100.0001 && value <= 100.0001;
}

}

// Streams the file and requires the first element to be <quiz>. Each <question> is read into a
// Node tree and converted. Category entries set the section and topic for the questions after
// them, and unsupported types go to skipped. On any error, items are cleared and only the error is
// returned.
ReadResult readMoodleXml(QByteArrayView bytes)
{
    ReadResult result;
    QXmlStreamReader r(bytes.toByteArray());
    QString section, topic;
    bool inQuiz = false;
    int index = 0;
    // Clears the items collected so far and returns the result with only the error.
    auto fail = [&](int line, const QString &question, const QString &what) {
        result.items.clear();
        result.error = ReadError{line, question, what};
        return result;
    };
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inQuiz) {
            if (r.name() != QLatin1String("quiz"))
                return fail(int(r.lineNumber()), {}, QStringLiteral("to nie jest plik Moodle XML (brak elementu <quiz>)"));
            inQuiz = true;
            continue;
        }
        if (r.name() != QLatin1String("question")) {
            // Any other element inside <quiz> is skipped whole.
            r.skipCurrentElement();
            continue;
        }
        Node q;
        const bool whole = readNode(r, q, 0);
        // The break falls through to the syntax-error report after the loop.
        if (!whole || r.hasError())
            break;
        const QString type = q.attribute(u"type");
        // index counts every question element, categories included, so the label "nr 3" is the
        // third element in the file.
        ++index;
        if (type == QLatin1String("category")) {
            detail::splitCategory(q.childText(u"category"), section, topic);
            continue;
        }
        Item item;
        item.line = q.line;
        item.name = q.childText(u"name").trimmed();
        const QString label = item.name.isEmpty() ? QStringLiteral("nr %1").arg(index) : item.name;
        if (type != QLatin1String("multichoice") && type != QLatin1String("truefalse") && type != QLatin1String("essay")) {
            result.skipped.append({label, type, q.line});
            continue;
        }
        item.section = section;
        item.topic = topic;
        const Node *qt = q.child(u"questiontext");
        if (!qt)
            return fail(q.line, label, QStringLiteral("brak treści pytania (<questiontext>)"));
        QString problem;
        auto text = richText(*qt, problem);
        if (!text)
            return fail(qt->line, label, problem);
        item.question = text->doc;
        item.pictures = text->pictures;
        if (const Node *fb = q.child(u"generalfeedback")) {
            auto c = richText(*fb, problem);
            if (!c)
                return fail(fb->line, label, problem);
            // The comment is kept only when it is non-empty. Feedback pictures are added after the
            // question's own pictures.
            if (!c->doc.isEmpty())
                item.comment = c->doc;
            item.pictures += c->pictures;
        }
        if (const Node *tags = q.child(u"tags"))
            for (const Node &tag : tags->children) {
                const QString t = tag.childText(u"text").trimmed();
                // When several tags carry the type prefix, the last one wins.
                if (t.startsWith(QLatin1String(detail::kTypeTag)))
                    item.typeName = t.mid(int(strlen(detail::kTypeTag))).trimmed();
            }
        QList<double> fractions;
        if (type == QLatin1String("truefalse")) {
            double right = 0, wrong = 0;
            bool haveTrue = false, haveFalse = false;
            for (const Node &a : q.children) {
                if (a.name != QLatin1String("answer"))
                    continue;
                double f = 0;
                if (!parseFraction(a.attribute(u"fraction"), f))
                    return fail(a.line, label, QStringLiteral("niepoprawna wartość fraction: „%1”").arg(a.attribute(u"fraction")));
                const QString t = a.childText(u"text").trimmed().toLower();
                if (t == QLatin1String("true")) {
                    haveTrue = true;
                    right = f;
                } else if (t == QLatin1String("false")) {
                    haveFalse = true;
                    wrong = f;
                }
            }
            // Both "true" and "false" answers must be present; a repeated one keeps its last
            // fraction.
            if (!haveTrue || !haveFalse)
                return fail(q.line, label, QStringLiteral("pytanie prawda/fałsz bez odpowiedzi „true” i „false”"));
            item.variants = {detail::plainDocument(QStringLiteral("Prawda")), detail::plainDocument(QStringLiteral("Fałsz"))};
            // Key "A" is chosen when the true fraction is at least the false one, so equal
            // fractions give "A".
            item.key = right >= wrong ? QStringLiteral("A") : QStringLiteral("B");
            item.single = true;
        } else if (type == QLatin1String("multichoice")) {
            const QString single = q.childText(u"single").trimmed().toLower();
            // single defaults to true unless it is "false" or "0". shuffle defaults to false
            // unless it is "true" or "1".
            item.single = !(single == QLatin1String("false") || single == QLatin1String("0"));
            const QString shuffle = q.childText(u"shuffleanswers").trimmed().toLower();
            item.shuffle = shuffle == QLatin1String("true") || shuffle == QLatin1String("1");
            for (const Node &a : q.children) {
                if (a.name != QLatin1String("answer"))
                    continue;
                // At most 10 answers are accepted; an eleventh fails the whole read.
                if (item.variants.size() == 10)
                    return fail(a.line, label, QStringLiteral("więcej niż 10 odpowiedzi (zadanie ma najwyżej 10 wariantów A–J)"));
                double f = 0;
                if (!parseFraction(a.attribute(u"fraction"), f))
                    return fail(a.line, label, QStringLiteral("niepoprawna wartość fraction: „%1”").arg(a.attribute(u"fraction")));
                auto t = richText(a, problem);
                if (!t)
                    return fail(a.line, label, problem);
                item.variants << t->doc;
                item.pictures += t->pictures;
                fractions << f;
            }
            if (item.variants.isEmpty())
                return fail(q.line, label, QStringLiteral("pytanie wielokrotnego wyboru bez odpowiedzi"));
            // The key is derived from the parsed fractions and the single flag by
            // detail::keyFromFractions.
            item.key = detail::keyFromFractions(fractions, item.single);
        }
        // Essay questions reach this line with no variants or key set.
        result.items.append(std::move(item));
    }
    if (r.hasError())
        return fail(int(r.lineNumber()), {}, QStringLiteral("błąd składni XML"));
    if (!inQuiz)
        return fail(0, {}, QStringLiteral("to nie jest plik Moodle XML (brak elementu <quiz>)"));
    return result;
}

}
