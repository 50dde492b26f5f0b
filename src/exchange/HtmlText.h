#pragma once
// The bank's rich text as the HTML that quiz platforms keep, and back.
//
//   QList<HtmlFile> files;
//   QString html = toHtml(doc, files, QStringLiteral("obraz"));     // "<p><b>2</b>+2</p>"
//   QStringList images;
//   rtf::Document back = fromHtml(html, &images);                   // the same runs and paragraphs
//
// What travels: paragraphs (<p>), line breaks inside them (<br>), bold, italic, underline, sub- and
// superscript, the colour of the text, tabs, and every space as typed (a space that HTML would fold
// away is written as "&#32;"). Font names and sizes stay behind: text read back takes the task font.
// A picture inside the text becomes an <img> of a file named prefix + number; on reading, every
// <img> is left out of the text and its source named in images, in order.
#include "rtf/Document.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pyt::exchange {

// A file a text refers to as "@@PLUGINFILE@@/" + name.
struct HtmlFile {
    QString name;
    QByteArray bytes;
};

inline constexpr QLatin1StringView kPluginFile{"@@PLUGINFILE@@/"};

QString toHtml(const rtf::Document &doc, QList<HtmlFile> &files, const QString &prefix);

// Tolerant: unknown tags are skipped, unclosed ones end with the text. Entities by number and the
// usual names; white space folds as a browser folds it.
rtf::Document fromHtml(QStringView html, QStringList *images = nullptr);

// A document of plain text: one paragraph per line, the task font.
rtf::Document fromPlain(const QString &text);

// The attributes that travel, run by run with neighbours of the same look joined: what a round
// trip keeps. One entry per paragraph: pairs of (text, look).
struct LookRun {
    QString text;
    bool bold = false, italic = false, underline = false;
    rtf::Script script = rtf::Script::Normal;
    QColor color;
    bool operator==(const LookRun &o) const = default;
};
QList<QList<LookRun>> looks(const rtf::Document &doc);

}
