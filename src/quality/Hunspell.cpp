/*
 * Wraps one Hunspell handle. Loading reads the dictionary's encoding name, maps it to a code page
 * number and to a name Qt's converters accept, and makes one stateless encoder and decoder for it.
 * Every word goes in through encode, which sends UTF-8 dictionaries UTF-8 and otherwise converts
 * and verifies the bytes by decoding them back. Every list the library returns comes out through
 * decode and is freed with Hunspell_free_list. Calls that need a dictionary go through Handle,
 * which throws EHunspellError when none is loaded.
 */
#include "Hunspell.h"
#include "platform/Ansi.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell/hunspell.h>

namespace pyt::quality {

namespace {

const QString kNoDictionary = QStringLiteral("Operation requires a dictionary to be loaded first");

// The name Qt's converters know for a dictionary's encoding: the name itself when they know it,
// else the usual spelling of its code page (Hunspell writes "ISO8859-2", "microsoft-cp1251").
QByteArray converterName(const QString &encodingName, quint16 codePage)
{
    // 65001 is the number codePageOfEncoding gives to UTF-8, so it is matched before the name is
    // looked at.
    if (codePage == 65001)
        return "UTF-8";
    const QByteArray own = encodingName.trimmed().toLatin1();
    // The name as the dictionary states it wins whenever a Qt encoder accepts it; the code page
    // spellings below serve only names it rejects.
    if (!own.isEmpty() && QStringEncoder(own.constData()).isValid())
        return own;
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    if (codePage == 28603)
        return "ISO-8859-13";
    if (codePage == 28605)
        return "ISO-8859-15";
    const QString lower = encodingName.trimmed().toLower();
    // KOI8-U is told apart by its name because codePageOfEncoding gives it the same number as
    // KOI8-R.
    if (lower == QLatin1String("koi8-u"))
        return "KOI8-U";
    if (codePage == 20866)
        return "KOI8-R";
    // The system code page is left out, so an unrecognised name, which codePageOfEncoding maps to
    // kSystemCodePage, yields an empty result here.
    if (codePage >= 874 && codePage <= 1258 && codePage != kSystemCodePage)
        return "windows-" + QByteArray::number(codePage);
    return {};
}

}

quint16 codePageOfEncoding(const QString &encodingName)
{
    const QString n = encodingName.trimmed().toLower();
    if (n == QLatin1String("utf8") || n == QLatin1String("utf-8"))
        return 65001;
    // Both spellings, with and without the hyphen, are tried. A one-digit rest gives 28590 plus
    // the digit, so "iso8859-2" gives 28592, and 13 and 15 have numbers of their own.
    for (const QString prefix : {QStringLiteral("iso-8859-"), QStringLiteral("iso8859-")}) {
        if (!n.startsWith(prefix))
            continue;
        const QString rest = n.mid(prefix.size());
        if (rest.size() == 1 && rest[0] >= QLatin1Char('1') && rest[0] <= QLatin1Char('9'))
            return quint16(28590 + rest.toInt());
        if (rest == QLatin1String("13"))
            return 28603;
        if (rest == QLatin1String("15"))
            return 28605;
    }
    if (n == QLatin1String("koi8-r") || n == QLatin1String("koi8-u"))
        return 20866;
    if (n.startsWith(QLatin1String("windows")) || n.startsWith(QLatin1String("microsoft"))) {
        bool ok = false;
        // The last four characters are read as the number, so "microsoft-cp1251" gives 1251. A
        // name that does not end in digits falls through to kSystemCodePage.
        const int cp = n.right(4).toInt(&ok);
        if (ok && cp > 0)
            return quint16(cp);
    }
    return kSystemCodePage;
}

THunspell::THunspell() = default;

THunspell::~THunspell()
{
    Destroy();
}

QString THunspell::LibraryName()
{
    return QStringLiteral("libhunspell");
}

bool THunspell::TryLoadLibrary(const QString &fileName)
{
    Q_UNUSED(fileName);
    return true;
}

void THunspell::Destroy()
{
    if (m_handle)
        Hunspell_destroy(m_handle);
    m_handle = nullptr;
}

void THunspell::LoadDictionary(const QString &fileName)
{
    const QFileInfo fi(fileName);
    // name.dic, name.aff or any other suffix all lead to the pair of files with the same base name
    // in the same folder.
    const QString base = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    LoadDictionary(base + QStringLiteral(".dic"), base + QStringLiteral(".aff"));
}

void THunspell::LoadDictionary(const QString &dictionaryFile, const QString &affixFile, const QByteArray &key)
{
    // Any previous handle is freed first, so one object holds at most one dictionary.
    Destroy();
    const QByteArray aff = QFile::encodeName(affixFile), dic = QFile::encodeName(dictionaryFile);
    m_handle = key.isEmpty() ? Hunspell_create(aff.constData(), dic.constData())
                             : Hunspell_create_key(aff.constData(), dic.constData(), key.constData());
    m_affix = affixFile;
    m_dictionary = dictionaryFile;
    m_encodingName = QString::fromLatin1(Hunspell_get_dic_encoding(m_handle));
    m_codePage = codePageOfEncoding(m_encodingName);
    m_converterName = converterName(m_encodingName, m_codePage);
    // An encoding no converter knows falls back to the system code page, whose number it was given;
    // only a name that really says 1250 is that code page.
    m_encodingSupported = !m_converterName.isEmpty()
                          || (m_codePage == kSystemCodePage && m_encodingName.contains(QLatin1String("1250")));
    if (m_converterName.isEmpty())
        m_converterName = "windows-1250";
    m_encoder.emplace(m_converterName.constData(), QStringConverter::Flag::Stateless);
    m_decoder.emplace(m_converterName.constData(), QStringConverter::Flag::Stateless);
}

Hunhandle *THunspell::Handle() const
{
    if (!m_handle)
        throw EHunspellError(kNoDictionary);
    return m_handle;
}

namespace {
QByteArray toAnsiBytes(const QString &word)
{
    return toAnsi(word);
}
}

QByteArray THunspell::encode(const QString &word, Conversion mode) const
{
    if (m_codePage == 65001)
        return word.toUtf8();
    // Without converters, that is before any dictionary has been loaded, the word goes as the
    // program's ANSI bytes.
    if (!m_encoder)
        return toAnsiBytes(word);
    QStringEncoder &enc = *m_encoder;
    QStringDecoder &dec = *m_decoder;
    QByteArray bytes = enc.encode(word);
    // A lossless conversion decodes back to the same word; only when it does not is the word
    // rebuilt character by character.
    if (QString(dec.decode(bytes)) == word)
        return bytes;
    // Some character has no byte: rebuilt one character at a time.
    bytes.clear();
    for (const QChar c : word) {
        const QString one(c);
        QByteArray b = enc.encode(one);
        if (QString(dec.decode(b)) == one) {
            bytes += b;
            continue;
        }
        if (mode == Conversion::Suggest) {
            // The letter without its accent, when the code page has that.
            const QString base = one.normalized(QString::NormalizationForm_D).left(1);
            b = enc.encode(base);
            if (!base.isEmpty() && base != one && QString(dec.decode(b)) == base) {
                bytes += b;
                continue;
            }
            // When neither the letter nor its base has a byte, the character becomes '?' and the
            // rest of the word still goes to the library.
            bytes += '?';
            continue;
        }
        bytes += '\x1a';  // matches nothing in a dictionary
    }
    return bytes;
}

QString THunspell::decode(const char *bytes) const
{
    if (m_codePage == 65001)
        return QString::fromUtf8(bytes);
    if (!m_decoder)
        return fromAnsi(QByteArrayView(bytes));
    return m_decoder->decode(QByteArrayView(bytes));
}

bool THunspell::HasIncompatibleChar(const QString &word) const
{
    // True only for a dictionary that is not UTF-8, whose Check encoding holds the 0x1a marker,
    // and only when the word has no U+001A of its own. This way a marker that came from the text
    // is not taken for an unencodable character.
    return m_codePage != 65001 && encode(word, Conversion::Check).contains('\x1a') && !word.contains(QChar(0x1a));
}

QByteArray THunspell::checked(const QString &word) const
{
    if (HasIncompatibleChar(word))
        throw EHunspellError(QStringLiteral("Invalid word: '%1' contains characters that cannot be represented in the "
                                            "loaded dictionary's codepage").arg(word));
    return encode(word, Conversion::Add);
}

bool THunspell::IsSpeltCorrectly(const QString &word) const
{
    return Hunspell_spell(Handle(), encode(word, Conversion::Check).constData()) != 0;
}

// Bytes in the system code page go straight to the library when the dictionary uses that code
// page. Otherwise they are decoded as Windows-1250 and encoded again for the dictionary.
bool THunspell::IsSpeltCorrectly(const QByteArray &ansiWord) const
{
    if (HasNativeCodePage())
        return Hunspell_spell(Handle(), ansiWord.constData()) != 0;
    QStringDecoder dec("windows-1250");
    return IsSpeltCorrectly(QString(dec.decode(ansiWord)));
}

QStringList THunspell::list(int (*fn)(Hunhandle *, char ***, const char *), const QString &word) const
{
    Hunhandle *h = Handle();
    char **items = nullptr;
    // Suggest mode is used here, so an unencodable letter is approximated and does not block the
    // lookup.
    const int n = fn(h, &items, encode(word, Conversion::Suggest).constData());
    QStringList result;
    for (int i = 0; i < n; ++i)
        result << decode(items[i]);
    // The array belongs to the library and is freed through the same handle. Every item has
    // already been copied by decode.
    if (items)
        Hunspell_free_list(h, &items, n);
    return result;
}

QStringList THunspell::GetSuggestions(const QString &word) const
{
    return list(&Hunspell_suggest, word);
}

QStringList THunspell::GetSuggestions(const QByteArray &ansiWord) const
{
    QStringDecoder dec("windows-1250");
    return GetSuggestions(QString(dec.decode(ansiWord)));
}

QStringList THunspell::Analyze(const QString &word) const
{
    return list(&Hunspell_analyze, word);
}

QStringList THunspell::Stem(const QString &word) const
{
    return list(&Hunspell_stem, word);
}

bool THunspell::TryAddCustomWord(const QString &word, const QString &affixModel)
{
    Hunhandle *h = Handle();
    // checked throws EHunspellError for a word with an unencodable character, so nothing
    // half-converted is added. The affix model goes through the same check.
    const QByteArray w = checked(word);
    if (affixModel.isEmpty())
        return Hunspell_add(h, w.constData()) == 0;
    return Hunspell_add_with_affix(h, w.constData(), checked(affixModel).constData()) == 0;
}

void THunspell::AddCustomWord(const QString &word, const QString &affixModel)
{
    if (TryAddCustomWord(word, affixModel))
        return;
    if (affixModel.isEmpty())
        throw EHunspellError(QStringLiteral("Could not add custom word '%1'").arg(word));
    throw EHunspellError(QStringLiteral("Could not add custom word '%1' with affix model '%2'").arg(word, affixModel));
}

bool THunspell::RemoveCustomWord(const QString &word)
{
    return Hunspell_remove(Handle(), encode(word, Conversion::Check).constData()) == 0;
}

}
