#pragma once
// The spell-check library's wrapper: one dictionary (".aff" with ".dic") per object, words
// converted to the dictionary's own encoding on the way in and back on the way out.
//
//   THunspell h;
//   h.LoadDictionary(QStringLiteral("/usr/share/hunspell/pl_PL.dic"));
//   h.IsSpeltCorrectly(u"książka");         // true
//   h.GetSuggestions(u"wartośc");           // {"wartość", …}
//
// The library is linked with the program, so it is always there. A handle is not safe to share
// between threads: each thread that checks words holds a THunspell of its own.
#include "platform/Prompter.h"
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <optional>

struct Hunhandle;

namespace pyt::quality {

// Errors of the wrapper; the texts are the library's own (English, as it raised them).
class EHunspellError : public UserError {
public:
    using UserError::UserError;
};

// The system's 8-bit code page of the program (Windows-1250, the texts' code page everywhere).
inline constexpr quint16 kSystemCodePage = 1250;

// The code page of a dictionary encoding name as the library reports it ("ISO8859-2" → 28592).
quint16 codePageOfEncoding(const QString &encodingName);

class THunspell {
public:
    // How a word goes into the dictionary's encoding.
    enum class Conversion {
        Check,    // no approximation: a character without a byte makes the word unknown
        Suggest,  // the closest representation (an accent dropped) is allowed
        Add,      // no approximation: a character without a byte raises the "Invalid word" error
    };

    THunspell();
    ~THunspell();
    THunspell(const THunspell &) = delete;
    THunspell &operator=(const THunspell &) = delete;

    // The library is linked: always present, nothing to load.
    static bool IsLibraryInstalled() { return true; }
    static QString LibraryName();
    static bool TryLoadLibrary(const QString &fileName);

    // name.dic with name.aff beside it.
    void LoadDictionary(const QString &fileName);
    void LoadDictionary(const QString &dictionaryFile, const QString &affixFile, const QByteArray &key = {});
    void Destroy();  // the dictionary's handle, if any

    QString AffixFileName() const { return m_affix; }
    QString DictionaryFileName() const { return m_dictionary; }
    quint16 CodePage() const { return m_codePage; }
    bool HasNativeCodePage() const { return m_codePage == kSystemCodePage; }
    // The encoding name as the dictionary states it ("ISO8859-2").
    QString EncodingName() const { return m_encodingName; }
    // False when the dictionary's encoding has no converter: its words then go as Windows-1250.
    bool EncodingSupported() const { return m_encodingSupported; }
    bool isLoaded() const { return m_handle != nullptr; }
    Hunhandle *Handle() const;  // "Operation requires a dictionary to be loaded first" without one

    bool IsSpeltCorrectly(const QString &word) const;
    bool IsSpeltCorrectly(const QByteArray &ansiWord) const;  // Windows-1250 bytes
    QStringList GetSuggestions(const QString &word) const;
    QStringList GetSuggestions(const QByteArray &ansiWord) const;
    bool TryAddCustomWord(const QString &word, const QString &affixModel = {});
    void AddCustomWord(const QString &word, const QString &affixModel = {});
    bool RemoveCustomWord(const QString &word);
    QStringList Analyze(const QString &word) const;
    QStringList Stem(const QString &word) const;
    bool HasIncompatibleChar(const QString &word) const;

    // The word as it goes to the library (without the "Invalid word" check of Add: the caller's).
    QByteArray encode(const QString &word, Conversion mode) const;
    QString decode(const char *bytes) const;

private:
    QStringList list(int (*fn)(Hunhandle *, char ***, const char *), const QString &word) const;
    QByteArray checked(const QString &word) const;  // the Add conversion, raising the error

    Hunhandle *m_handle = nullptr;
    QString m_affix, m_dictionary, m_encodingName;
    QByteArray m_converterName;  // the name Qt's converters know
    quint16 m_codePage = kSystemCodePage;
    bool m_encodingSupported = true;
    // The dictionary's converters, made once (stateless, so they can be reused).
    mutable std::optional<QStringEncoder> m_encoder;
    mutable std::optional<QStringDecoder> m_decoder;
};

}
