#pragma once
// Rendering tasks of a bank with a stored print schema: the bank's side of the renderer (comments,
// classification, history) and the whole run the command line drives.
//
//   const auto s = pyt::print::schemaByName(tr, "Egzamin");       // nullopt: no such schema
//   pyt::print::RenderRequest req{{12, 40}, pyt::print::Layout::Test};
//   req.author = true;
//   auto doc = pyt::print::renderTasks(tr, *s, req);   // UserError "Błąd bazy danych"
#include "print/TaskRenderer.h"
#include <QDate>
#include <QList>
#include <optional>

namespace fb { class Transaction; }
namespace pyt { class Prompter; }

namespace pyt::print {

class BankRenderSource : public RenderSource {
public:
    explicit BankRenderSource(fb::Transaction &tr) : tr_(tr) {}
    std::optional<QByteArray> komentarz(int taskId) override;
    Klasyfikacja klasyfikacja(int taskId) override;
    std::optional<Statystyki> historia(int taskId, const QDate &date) override;

private:
    fb::Transaction &tr_;
};

QStringList schemaNames(fb::Transaction &tr);  // in name order
std::optional<UstawieniaWydruku> schemaByName(fb::Transaction &tr, const QString &name);

enum class Layout { Test, All, Slides };

struct RenderRequest {
    QList<int> ids;
    Layout layout = Layout::Test;
    bool author = false;    // the teacher's version: key marks before the numbers
    bool comments = false;  // "Komentarze w w. autorskiej"
    QDate date;             // the slides' history date
    QStringList sortFields{"STANDARD", "NR_DZIALU", "NR_TEMATU", "NR_AUTORA"};  // of the listing
    bool InnyNizWord2016 = false;
};

// The tasks rendered in the given order. A task missing from the bank fails with "Błąd bazy
// danych"; a slide run the user stops (a missing history row answered No) gives nothing.
std::optional<rtf::Document> renderTasks(fb::Transaction &tr, const UstawieniaWydruku &settings, const RenderRequest &req,
                          Prompter *prompter = nullptr);

}  // namespace pyt::print
