#pragma once
// "Szukaj klonów": near-copies among the tasks of the current test, found by the similar-task
// search with its defaults (questions and answer variants, tasks of the same type, 20 %), each
// task compared with the tasks after it in ID order. Only the test's own tasks are read.
//
//   const QStringList entries = klonyListy(KlonyWTescie(tr, test.ids()));  // "12 - klon zadania 7"
#include "quality/SimilarSearch.h"
#include <QList>
#include <QStringList>

namespace fb { class Transaction; }

namespace pyt::testbuild {

inline const char *const kNoClones = "Wśród zadań bieżącego testu nie ma klonów.";

QList<quality::SimilarPair> KlonyWTescie(fb::Transaction &tr, const QList<int> &ids,
                                         quality::SimilarHost *host = nullptr);
// The entries of ListKlonow, each beginning with the ID of the copy.
QStringList klonyListy(const QList<quality::SimilarPair> &pairs);

}
