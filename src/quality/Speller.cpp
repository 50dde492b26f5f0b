/*
 * Keeps a main Hunspell handle on the owner's thread for judging words, and a SuggestWorker with
 * its own handle on a low-priority thread for suggestions. A generation number, raised at every
 * installed dictionary, ties the worker's handle, its queued requests and its answers to one
 * dictionary, so received drops stale answers. Load tickets do the same for background loads: only
 * the last one asked for is installed. The personal words live in m_added and are given to each
 * handle as it appears. The judged and suggested memos are cleared when the dictionary changes,
 * the judged one also when the words change.
 */
#include "Speller.h"
#include <QPointer>
#include <QThread>

namespace pyt::quality {

namespace {

std::unique_ptr<THunspell> openHandle(const QString &dic, const QString &aff)
{
    auto h = std::make_unique<THunspell>();
    h->LoadDictionary(dic, aff);
    return h;
}

}

void SuggestWorker::load(int generation, const QString &dic, const QString &aff)
{
    m_generation = generation;
    m_h = openHandle(dic, aff);
}

void SuggestWorker::add(const QString &word)
{
    if (m_h)
        m_h->TryAddCustomWord(word);
}

void SuggestWorker::suggest(int generation, const QString &word)
{
    if (!m_h || generation != m_generation)
        return;
    Q_EMIT ready(generation, word, m_h->GetSuggestions(word));
}

Speller::Speller(QObject *parent) : QObject(parent)
{
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("spell suggestions"));
    // The worker has no parent so it can be moved to the thread. It is deleted on that thread once
    // the thread finishes.
    m_worker = new SuggestWorker;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Queued, so the answers reach received on the speller's thread and not the worker's.
    connect(m_worker, &SuggestWorker::ready, this, &Speller::received, Qt::QueuedConnection);
    m_thread->start(QThread::LowPriority);
}

Speller::~Speller()
{
    // Each loader still alive is waited for before the worker thread stops. The QPointer turns
    // null once a finished loader has deleted itself.
    for (const QPointer<QThread> &t : std::as_const(m_loaders))
        if (t)
            t->wait();
    m_thread->quit();
    m_thread->wait();
}

void Speller::installLoaded(const SpellDictionary &dictionary, std::unique_ptr<THunspell> main)
{
    m_dictionary = dictionary;
    m_main = std::move(main);
    m_judged.clear();
    m_suggested.clear();
    m_asked.clear();
    ++m_generation;  // the suggestions' handle follows when suggestions are first asked for
    // The personal words are known to the new dictionary as well.
    for (const QString &word : m_added.words())
        addToLibrary(word);
    Q_EMIT wordsChanged();
}

void Speller::load(const SpellDictionary &dictionary)
{
    installLoaded(dictionary, openHandle(dictionary.dic, dictionary.aff));
    // The ticket is raised after installing, so m_doneTicket equals m_loadTicket and isLoading
    // turns false. A background load still running then finds its ticket stale when it finishes.
    m_doneTicket = ++m_loadTicket;  // a load still running in the background is replaced
}

void Speller::ensureLoaded(const SpellDictionary &dictionary)
{
    // While a load runs, only the pending dictionary counts, otherwise the installed one. Example:
    // asking for B while A loads starts B, and A's result is dropped.
    if (isLoading() ? m_pending == dictionary : (isLoaded() && m_dictionary == dictionary))
        return;
    loadInBackground(dictionary);
}

void Speller::loadInBackground(const SpellDictionary &dictionary)
{
    m_pending = dictionary;
    const int ticket = ++m_loadTicket;
    // The thread and the finished handler share the handle through this pointer. It is moved out
    // only when the ticket is still the last.
    auto result = std::make_shared<std::unique_ptr<THunspell>>();
    QThread *t = QThread::create([result, dictionary] { *result = openHandle(dictionary.dic, dictionary.aff); });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    // Entries of loaders that have deleted themselves are dropped before the new one is added.
    m_loaders.removeAll(nullptr);
    m_loaders.append(t);
    // With this as context the handler runs on the speller's thread, so installLoaded never runs
    // alongside isKnown on the main handle.
    connect(t, &QThread::finished, this, [this, result, dictionary, ticket] {
        if (ticket != m_loadTicket)
            return;  // a later load replaces this one
        m_doneTicket = ticket;
        installLoaded(dictionary, std::move(*result));
        Q_EMIT loaded(isLoaded());
    });
    t->start();
}

bool Speller::isKnown(const QString &word)
{
    // With no dictionary loaded every word counts as known, so nothing gets marked.
    if (!m_main)
        return true;
    const auto it = m_judged.constFind(word);
    if (it != m_judged.cend())
        return it.value();
    // The memo is keyed by the exact spelling, while m_added compares case-folded words.
    const bool known = m_added.contains(word) || m_main->IsSpeltCorrectly(word);
    m_judged.insert(word, known);
    return known;
}

QStringList Speller::unknownWords(QStringView text)
{
    QStringList out;
    // Words are told apart by exact spelling, so "Kot" and "kot" may both be listed.
    for (WordSpan w = nextWord(text, 0); w.length; w = nextWord(text, w.start + w.length)) {
        const QString word = text.mid(w.start, w.length).toString();
        if (!isKnown(word) && !out.contains(word))
            out << word;
    }
    return out;
}

void Speller::setPersonalFile(const QString &path)
{
    m_personalFile = path;
    m_added.clear();
    for (const QString &word : readWordFile(path)) {
        m_added.append(word);
        addToLibrary(word);
    }
    m_judged.clear();
    Q_EMIT wordsChanged();
}

void Speller::addToLibrary(const QString &word)
{
    if (!m_main)
        return;
    // Without a main handle the word stays only in the list, and installLoaded gives it to the
    // next dictionary.
    try {
        m_main->TryAddCustomWord(word);
    } catch (const EHunspellError &) {
        return;  // a word the dictionary's code page cannot hold stays only in the list
    }
    addToWorker(word);
}

void Speller::addToWorker(const QString &word)
{
    if (m_workerGeneration != m_generation)
        return;  // the worker's handle, when it comes, gets every word of the list
    QMetaObject::invokeMethod(m_worker, [w = m_worker, word] {
        try {
            w->add(word);
        } catch (const EHunspellError &) {
        }
    }, Qt::QueuedConnection);
}

void Speller::startWorker()
{
    // Nothing to do when the worker already holds this generation or when no dictionary is loaded.
    if (m_workerGeneration == m_generation || !m_main)
        return;
    // Set before the load is queued so that the addToWorker calls below pass their check. They are
    // queued after the load on the worker's thread, so the handle exists when they run.
    m_workerGeneration = m_generation;
    QMetaObject::invokeMethod(m_worker, [w = m_worker, generation = m_generation, d = m_dictionary] {
        try {
            w->load(generation, d.dic, d.aff);
        } catch (const EHunspellError &) {
        }
    }, Qt::QueuedConnection);
    for (const QString &word : m_added.words())
        addToWorker(word);
}

void Speller::addWord(const QString &word)
{
    m_added.append(word);
    m_judged.clear();  // the memo holds the list's judgement too, whatever the letter case
    if (m_main) {
        // Unlike addToLibrary, an error from the dictionary reaches the caller here. The word is
        // already in the list by then, and wordsChanged is not emitted.
        m_main->AddCustomWord(word);
        addToWorker(word);
    }
    Q_EMIT wordsChanged();
}

void Speller::setAddedWords(const QStringList &words)
{
    // The loaded handles are not told, but isKnown sees the new words through m_added because the
    // memo is cleared.
    m_added.setWords(words);
    m_judged.clear();
    Q_EMIT wordsChanged();
}

bool Speller::savePersonalWords() const
{
    // With no personal file set this gives false without writing anything.
    return !m_personalFile.isEmpty() && writeWordFile(m_personalFile, m_added.words());
}

std::optional<QStringList> Speller::suggestions(const QString &word) const
{
    const auto it = m_suggested.constFind(word);
    if (it == m_suggested.cend())
        return std::nullopt;
    return it.value();
}

QStringList Speller::suggestionsNow(const QString &word)
{
    if (const auto s = suggestions(word))
        return *s;
    // Worked out on the main handle and memoized. With no dictionary an empty list is memoized as
    // well.
    const QStringList list = m_main ? m_main->GetSuggestions(word) : QStringList();
    m_suggested.insert(word, list);
    return list;
}

void Speller::requestSuggestions(const QStringList &words)
{
    startWorker();
    for (const QString &word : words) {
        // m_asked keeps a word from being queued twice while its answer is on the way. It is
        // cleared only when a dictionary is installed.
        if (m_asked.contains(word) || m_suggested.contains(word))
            continue;
        m_asked.insert(word, true);
        // The generation travels with the request, so the worker skips it when its handle holds
        // another dictionary.
        const int generation = m_generation;
        QMetaObject::invokeMethod(m_worker, [w = m_worker, generation, word] { w->suggest(generation, word); },
                                  Qt::QueuedConnection);
    }
}

void Speller::received(int generation, const QString &word, const QStringList &list)
{
    // Answers worked out for an earlier dictionary are dropped.
    if (generation != m_generation)
        return;
    m_suggested.insert(word, list);
    Q_EMIT suggestionsReady(word, list);
}

}
