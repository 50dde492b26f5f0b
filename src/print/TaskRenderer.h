#pragma once
// Rendering tasks into a rich-text document, laid out by the working print settings. Three layouts
// share one font rule: the test layout (NarysujZadanie, also the schema preview), the listing of
// all tasks (NarysujZadanieDrukWszystkich) and the slide export (NarysujZadaniePPT).
//
//   RenderSource none;                          // or a bank source
//   TaskRenderer r(settings, none);
//   r.LiczbaWariantow = 4;
//   rtf::Document doc;
//   r.NarysujZadanie(doc, {pytanie, w1, w2, w3, w4}, 0, 17, {}, 1);
//
// Every character the author left in the default task font (Arial 8 pt) takes the slot's font;
// what the author changed locally is carried over relative to the slot (AtrybutyCzcionek).
#include "print/PrintSettings.h"
#include "rtf/Document.h"
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

namespace pyt { class Prompter; }

namespace pyt::print {

// The classification of a task as the listing prints it; an empty optional: not set.
struct Klasyfikacja {
    QString dzial, autor, standard, poziom;
    std::optional<QString> temat, grupa;
};

struct Statystyki {
    QString latwosc, moc;
};

// What the renderer reads from the bank. The defaults find nothing.
class RenderSource {
public:
    virtual ~RenderSource() = default;
    virtual std::optional<QByteArray> komentarz(int taskId) { Q_UNUSED(taskId); return std::nullopt; }
    // The interleave table's entry for a number and a version of the test being written.
    virtual QString przeplot(int number, int version) { Q_UNUSED(number); Q_UNUSED(version); return {}; }
    virtual Klasyfikacja klasyfikacja(int taskId) { Q_UNUSED(taskId); return {}; }
    virtual std::optional<Statystyki> historia(int taskId, const QDate &date)
    {
        Q_UNUSED(taskId); Q_UNUSED(date);
        return std::nullopt;
    }
};

// koma1W: firstLine gets the text before the first carriage return; text keeps what follows the
// line feed after it, becomes "\r\n" when the carriage return was second-to-last, or becomes empty
// when there was none.
void koma1W(QString &text, QString &firstLine);
QString spacje(int count);
// Removes every paragraph break (carriage return) of the document.
void UsunZnakiCR(rtf::Document &doc);
// Puts an RTF text in place of [pos, pos + selLength); returns the position after it.
int WklejRTF(rtf::Document &target, int pos, int selLength, const QByteArray &rtfText);

// The character format a slot gives, its size times the multiplier (rounded) when useMultiplier.
rtf::CharFormat slotFormat(const Tczcionka &slot, bool useMultiplier, double multiplier);
// The format of one character written in the slot's format from a source character.
rtf::CharFormat mapCharacter(const rtf::CharFormat &slotFmt, const rtf::CharFormat &source);

class TaskRenderer {
public:
    TaskRenderer(const UstawieniaWydruku &settings, RenderSource &source, Prompter *prompter = nullptr);

    // The output position: where the next task begins; each call leaves it at the end of its text.
    int Pozycja = 0;
    int LiczbaWariantow = 0;       // variants of the task's type
    bool Podglad = false;          // the target is the schema preview: no task-start marker
    bool Komentarze = false;       // "Komentarze w w. autorskiej"
    QDate DataDoPrezentacji;
    bool InnyNizWord2016 = false;
    bool IgnorujBrakStatystyk = false;  // the user chose to ignore missing statistics in this run
    // Task texts already read, kept by the caller for a whole run (every version of a test uses
    // the same texts): each is parsed once. None: every call reads its texts.
    QHash<QByteArray, rtf::Document> *Teksty = nullptr;

    // Formats [position, position + count] of target from the source's characters starting at
    // sourceStart over the slot; position moves past them.
    void AtrybutyCzcionek(rtf::Document &target, int &position, bool useMultiplier, const Tczcionka &slot,
                          int count, const rtf::Document &source, int sourceStart) const;

    void NarysujZadanie(rtf::Document &target, const QList<QByteArray> &lines, int version, int taskId,
                        const QString &keyMarks, int number);
    void NarysujZadanieDrukWszystkich(rtf::Document &target, const QList<QByteArray> &lines,
                                      const QStringList &sortFields, int taskId, const QString &keyMarks);
    // False when the user stopped the writing (a missing history row answered No).
    bool NarysujZadaniePPT(rtf::Document &target, const QList<QByteArray> &lines, int typeId, int taskId,
                           const QString &keyMarks, int number);

    const UstawieniaWydruku &settings() const { return s_; }

private:
    struct Out;
    void writeQuestion(Out &o, const rtf::Document &src, const QString &prefix, bool useMul, bool indent);
    void writeSpacing(Out &o, const Tczcionka &slot, int index, bool useMul);
    rtf::Document text(const QByteArray &rtfText) const;

    UstawieniaWydruku s_;
    RenderSource &src_;
    Prompter *prompter_;
};

// The schema preview's sample: task 78 with five variants and task 79 without any, no marker.
rtf::Document samplePreview(const UstawieniaWydruku &settings);
inline const char *previewHeading() { return "Podgląd pojedynczego zadania testowego"; }

// The plain text of a task text as the renderer writes it (what an RTF reader yields).
rtf::Document readTaskText(const QByteArray &rtfText);

}  // namespace pyt::print
