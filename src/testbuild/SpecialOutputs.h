#pragma once
// The test builder's special outputs, reached by Ctrl+Shift and the left mouse button on
// "Wygeneruj pliki testu": the presentation file, every task of the selection in one document
// (WszystkieDoRTF) and the A5 entry cards; and the plain click itself (SpeedPlikiClick).
//
//   TestWriter w(…);
//   SpeedPlikiClick(w);                                 // the test's files
//   SpecjalneWydruki(w, [&] { return WszystkieDoRTF(…); });  // the three questions
#include "TestWriter.h"
#include "print/PrintSettings.h"
#include <functional>

namespace pyt::testbuild {

namespace specialmsg {
inline const char *const kPowerPoint = "Plik do PowerPointa?";
inline const char *const kWord2016 = "Word 2016?";
inline const char *const kAllTasks = "Wszystkie zadania do RTF?";
inline const char *const kCards = "Wejściówki na A5?";
inline const char *const kFutureDate = "Nie można wprowadzić przyszłej daty";
inline const char *const kSortCaption = "Sortowanie wydruku";
inline const char *const kSortPrompt = "Zmiana";
inline const char *const kDefaultOrder = "ORDER BY X.STANDARD, X.nr_dzialu, x.nr_tematu, x.nr_autora";
inline const char *const kBadOrder = "Nieprawidłowy porządek sortowania";
inline const char *const kAllTasksCaption = "Zapisywanie zadań do RTF";
}

// SpeedPlikiClick: the interleave made anew when out of date, then GenerujTest(true).
bool SpeedPlikiClick(TestWriter &writer);

// The three questions. allTasks writes the selection's listing; the writer's options keep
// TrybSpecjalny and WejsciowkiA5 as the run left them.
void SpecjalneWydruki(TestWriter &writer, const std::function<void()> &allTasks);

// The typed sort line of the listing: "ORDER BY" followed by columns of ZADANIA (each with an
// optional "X." and ASC or DESC), given back in one spelling; anything else throws UserError
// "Nieprawidłowy porządek sortowania", so nothing typed reaches a statement.
QString checkedSortLine(const QString &line, const QStringList &taskColumns);
// The listing's sort columns: STANDARD, NR_DZIALU, … in the line's order, upper case.
QStringList sortFields(const QString &line);
// The columns of ZADANIA as the bank has them.
QStringList taskColumns(fb::Transaction &tr);

// WszystkieDoRTF: every task of the selection (the task statement: "select X.* FROM ZADANIA X",
// its condition, its order) in the listing layout, the order line asked first, saved to a file
// chosen in the save dialog (or path when given). False when cancelled or stopped.
struct AllTasksRequest {
    QStringList taskStatement;
    print::UstawieniaWydruku settings;
    QString path;        // chosen beforehand (the command line)
    QString orderLine;   // typed beforehand (the command line); empty: asked
};
bool WszystkieDoRTF(TransactionSource transaction, const AllTasksRequest &request, TestDialogs &dialogs,
                    const InicjujDialog &inicjuj, TestWriterHost &host);

}
