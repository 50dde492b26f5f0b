#pragma once
// A dozen-word dictionary written by the tests themselves, in ISO8859-2 or in UTF-8, with one
// affix rule (kot → koty) and a TRY line, so suggestions work as with a real dictionary.
#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace spelltest {

inline const QStringList kWords{QStringLiteral("kot/A"), QStringLiteral("pies"), QStringLiteral("źródło"),
                                QStringLiteral("żółw"), QStringLiteral("książka"), QStringLiteral("dom/A"),
                                QStringLiteral("zadanie"), QStringLiteral("wartość"), QStringLiteral("oblicz"),
                                QStringLiteral("Ala"), QStringLiteral("ma"), QStringLiteral("wyrażenia")};

// Writes folder/name.dic and folder/name.aff in the encoding ("ISO8859-2" or "UTF-8").
inline bool writeDictionary(const QString &folder, const QString &name, const QString &encoding,
                            bool withAffix = true)
{
    QDir().mkpath(folder);
    QStringEncoder enc(encoding.toLatin1().constData());
    const QString aff = QStringLiteral("SET %1\nTRY aoeiuyzkltrsdmnpwcąęóśłżźćń\n\nSFX A Y 1\nSFX A 0 y .\n").arg(encoding);
    const QString dic = QString::number(kWords.size()) + QLatin1Char('\n') + kWords.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QFile a(folder + QLatin1Char('/') + name + QStringLiteral(".aff"));
    QFile d(folder + QLatin1Char('/') + name + QStringLiteral(".dic"));
    if (withAffix && (!a.open(QIODevice::WriteOnly) || a.write(enc.encode(aff)) < 0))
        return false;
    return d.open(QIODevice::WriteOnly) && d.write(enc.encode(dic)) > 0;
}

}
