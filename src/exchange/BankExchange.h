#pragma once
// Tasks of a bank as exchange items, and items stored as new tasks.
//
//   QList<Item> items = loadItems(tr, ids);                      // in the order of ids
//   ImportOutcome o = storeItems(db.attachment(), r.items, {author, section}, host);
//
// storeItems works in a transaction of its own: every task, picture, section, topic and type of
// the file is stored, or nothing is (a refused question, a database error).
#include "Exchange.h"
#include <QStringList>

namespace fb { class Transaction; class Attachment; }

namespace pyt::exchange {

// keys, when as long as ids, are the keys the test holds for them; otherwise KLUCZ is taken.
// Throws UserError "Nie ma w bazie zadania nr …" for a task that is gone.
QList<Item> loadItems(fb::Transaction &tr, const QList<int> &ids, const QStringList &keys = {});

struct ImportOptions {
    int author = 0;    // AUTORZY.ID of every new task
    int section = 0;   // DZIALY.ID of tasks whose question names no category; 0: none given
    int type = 0;      // TYPY.ID of every new task; 0: chosen by the number of variants
};

class ImportHost {
public:
    virtual ~ImportHost() = default;
    // The sections, topics and types the file needs and the bank lacks, one line each
    // ("Dział: Fizyka", "Temat: Fizyka / Ruch", "Typ: Wielokrotny wybór (6 war.)"). False: nothing is stored.
    virtual bool mayCreate(const QStringList &missing) { Q_UNUSED(missing); return true; }
};

struct ImportOutcome {
    QList<int> ids;        // the new tasks
    QStringList created;   // the lines mayCreate was shown
    bool refused = false;  // mayCreate said no
};

// Throws UserError for what stops the whole file (an unknown author, section or type, a question
// with more variants than the given type has); the message names the question and its line.
ImportOutcome storeItems(fb::Attachment &att, const QList<Item> &items, const ImportOptions &options, ImportHost &host);

namespace importmsg {
inline const char *const kCreateQuestion = "Plik wymaga utworzenia w bazie:\n%1\n\nUtworzyć je i wczytać zadania?";
// "Wczytano 12 zadań." and, when some were left out, the kinds and names on the next lines.
QString summary(const ImportOutcome &o, const QList<Skipped> &skipped);
}

}
