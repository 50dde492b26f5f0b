#pragma once
// The spell check's judge of words, shared by the check window, the editor's marks and the CLI:
// one dictionary, the personal words, a memo of the words already judged, and the suggestions.
//
//   Speller s;
//   s.load(findDictionary("pl_PL"));               // or loadInBackground(), then loaded()
//   s.setPersonalFile(personalWordFile("pl_PL"));   // its words become known
//   s.isKnown("wartośc");                           // false
//   s.requestSuggestions({"wartośc"});              // later suggestionsReady("wartośc", {"wartość", …})
//
// Suggestions are slow (a tenth of a second a word), so they are worked out on a thread of their
// own with a second handle of the dictionary (made when suggestions are first asked for), each word
// once; the caller asks ahead for the words it will show next and never waits. Words added go to
// both handles.
#include "quality/Hunspell.h"
#include "quality/SpellDictionaries.h"
#include "quality/SpellWords.h"
#include <QHash>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class QThread;

namespace pyt::quality {

class SuggestWorker;

class Speller : public QObject {
    Q_OBJECT
public:
    explicit Speller(QObject *parent = nullptr);
    ~Speller() override;

    // Loads the dictionary (both handles); EHunspellError when the files cannot be read.
    void load(const SpellDictionary &dictionary);
    // The same off the calling thread; loaded() follows on it. A load asked for while one runs
    // replaces it.
    void loadInBackground(const SpellDictionary &dictionary);
    // Loads the dictionary in the background unless it is loaded or loading already.
    void ensureLoaded(const SpellDictionary &dictionary);
    bool isLoaded() const { return m_main != nullptr; }
    // Loading: the last load asked for has not ended (a replaced one may still run, unheeded).
    bool isLoading() const { return m_doneTicket != m_loadTicket; }
    const SpellDictionary &dictionary() const { return m_dictionary; }
    const THunspell *hunspell() const { return m_main.get(); }

    // Known: a personal word, or a word the dictionary knows (each word judged once).
    bool isKnown(const QString &word);
    // The words of a text the dictionary does not know, each once, in order.
    QStringList unknownWords(QStringView text);

    // The personal words (SlowaDodane): read from the file and given to the dictionary; saved
    // back only by savePersonalWords (the check window does when it goes).
    void setPersonalFile(const QString &path);
    QString personalFile() const { return m_personalFile; }
    const WordList &addedWords() const { return m_added; }
    // Adds a word to the list, then to the dictionary; the wrapper's error when the dictionary
    // refuses it (the word stays in the list).
    void addWord(const QString &word);
    // Replaces the list (the personal list's editor); the loaded dictionary learns them next load.
    void setAddedWords(const QStringList &words);
    bool savePersonalWords() const;

    // Suggestions worked out already (nullopt: not yet).
    std::optional<QStringList> suggestions(const QString &word) const;
    // Worked out now on the calling thread (the command line).
    QStringList suggestionsNow(const QString &word);
    // Asks the worker for these words' suggestions, in order; each word once.
    void requestSuggestions(const QStringList &words);

Q_SIGNALS:
    void loaded(bool ok);
    void suggestionsReady(const QString &word, const QStringList &suggestions);
    void wordsChanged();  // added words or another dictionary: marks must be renewed

private:
    void installLoaded(const SpellDictionary &dictionary, std::unique_ptr<THunspell> main);
    void received(int generation, const QString &word, const QStringList &list);
    void addToLibrary(const QString &word);
    void addToWorker(const QString &word);
    void startWorker();  // the suggestions' handle of the loaded dictionary, made on first use

    SpellDictionary m_dictionary;
    std::unique_ptr<THunspell> m_main;
    QHash<QString, bool> m_judged;
    QHash<QString, QStringList> m_suggested;
    QHash<QString, bool> m_asked;
    WordList m_added;
    QString m_personalFile;
    QThread *m_thread = nullptr;
    SuggestWorker *m_worker = nullptr;
    int m_generation = 0;
    int m_workerGeneration = 0;  // the dictionary the worker's handle holds
    int m_loadTicket = 0;  // of the last load asked for
    int m_doneTicket = 0;  // of the last load ended
    SpellDictionary m_pending;  // of the load running
    QList<QPointer<QThread>> m_loaders;
};

// The suggestions' side of the speller, living on its thread with its own handle.
class SuggestWorker : public QObject {
    Q_OBJECT
public:
    void load(int generation, const QString &dic, const QString &aff);
    void add(const QString &word);
    void suggest(int generation, const QString &word);
Q_SIGNALS:
    void ready(int generation, const QString &word, const QStringList &suggestions);

private:
    std::unique_ptr<THunspell> m_h;
    int m_generation = 0;
    int m_workerGeneration = 0;  // the dictionary the worker's handle holds
};

}
