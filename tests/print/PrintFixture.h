#pragma once
// Task texts and print settings for the renderer's tests.
#include "print/PrintSettings.h"
#include "print/TaskRenderer.h"
#include "rtf/Document.h"
#include "rtf/Writer.h"
#include <QList>

namespace printtest {

using rtf::CharFormat;
using rtf::Document;

// A task text as the editor stores it: pieces of text, each with its own change of the default font.
struct Piece {
    QString text;
    rtf::CharFormatChange change = {};
};

inline QByteArray taskRtf(const QList<Piece> &pieces)
{
    Document d;
    for (const Piece &p : pieces) {
        CharFormat f = rtf::defaultTaskFormat();
        p.change.applyTo(f);
        d.appendText(p.text, f);
    }
    return rtf::write(d);
}

inline QByteArray plainRtf(const QString &text) { return taskRtf({{text}}); }

// A schema with every slot set apart from the others.
inline pyt::print::UstawieniaWydruku settings()
{
    pyt::print::UstawieniaWydruku s;
    s.NAZWA = QStringLiteral("Próba");
    s.N = {QStringLiteral("Times New Roman"), 12, 0, 0};
    s.T = {QStringLiteral("Courier New"), 11, 0, 0};
    s.L = {QStringLiteral("Arial"), 10, 1, 0x0000FF};
    s.W = {QStringLiteral("Verdana"), 9, 0, 0};
    s.E = {QStringLiteral("Arial"), 14, 1, 0};
    s.AUTORFONT = 100;
    return s;
}

// Every character of the document with its format, for assertions on single characters.
inline QList<std::pair<QChar, CharFormat>> chars(const Document &d)
{
    QList<std::pair<QChar, CharFormat>> out;
    const QString t = d.text();
    for (int i = 0; i < t.size(); ++i)
        out.append({t[i], d.formatAt(i)});
    return out;
}

// The format of the first character of needle in the document.
inline CharFormat formatOf(const Document &d, const QString &needle, int from = 0)
{
    const qsizetype i = d.text().indexOf(needle, from);
    return i < 0 ? CharFormat{QStringLiteral("<missing>")} : d.formatAt(int(i));
}

inline int markerCount(const Document &d)
{
    int n = 0;
    for (const auto &[c, f] : chars(d))
        if (f.size <= 2) {
            if (c != QLatin1Char(' '))
                return -1;  // only a space may be that small
            ++n;
        }
    return n;
}

}  // namespace printtest
