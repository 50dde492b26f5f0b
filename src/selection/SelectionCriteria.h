#pragma once
// The criteria of the selection window as plain values: what the window's controls hold at the
// moment "Zastosuj kryteria" is pressed. Texts of the range fields stay as the user typed them;
// the statement builder parses and rewrites them.
#include <QList>
#include <QString>
#include <QStringList>

namespace pyt::selection {

// Entries of the two lists that stand for tasks without a topic or a group.
inline const QString kNoTopicEntry = QStringLiteral("   *bez tematu*   =0");
inline const QString kNoGroupEntry = QStringLiteral("   *bez grupy*   ");

// DBGridA, DBGridD, DBGridT: the IDs of the marked rows in marking order and the number of rows.
struct GridMarks {
    QList<int> marked;
    int rowCount = 0;
    bool allMarked() const { return !marked.isEmpty() && marked.size() >= rowCount; }
    static GridMarks all(const QList<int> &ids) { return {ids, int(ids.size())}; }
};

// ListTemat ("Temat=ID" entries) or ListGrupy (group names): every entry and the selected ones.
struct ListChoice {
    QStringList entries;
    QStringList selected;
};

// ComboPoziom / ComboStandard: "Wszystkie" (item 0) and the names of the other checked items.
struct ComboChoice {
    bool wszystkie = true;
    QStringList checked;
};

// RadioGWar, RadioBMP: item 0 "wszystkie", 1 "tak", 2 "nie".
enum class YesNoAll { Wszystkie = 0, Tak = 1, Nie = 2 };

// RadioLatw, RadioMoc, RadioOpu: item 0 the latest entry, 1 the average; None while no item shows.
enum class StatMode { None = -1, Latest = 0, Average = 1 };

// A range whose "wszystkie" box is checked (all) sets no condition.
struct TextRange {
    bool all = true;
    QString od, do_;
};

struct StatRange {
    bool all = true;
    StatMode mode = StatMode::Average;
    QString od, do_;
};

struct SelectionCriteria {
    GridMarks authors, sections, types;
    ListChoice topics, groups;
    YesNoAll variantOrder = YesNoAll::Wszystkie;
    YesNoAll pictures = YesNoAll::Wszystkie;
    ComboChoice levels, standards;
    TextRange created;     // CheckData, EditOd, EditDo
    TextRange uses;        // CheckRazy, SpinEdOd, SpinEdDo
    TextRange lastUse;     // CheckUDo, EditUOd, EditUDo
    StatRange easiness;    // CheckLatwo, RadioLatw, SpinEdLaOd, SpinEdLaDo
    StatRange power;       // CheckMoc, RadioMoc, EdMOd, EdMDo
    StatRange omissions;   // CheckOpu, RadioOpu, EdOpOd, EdOpDo
    QString tags;          // SelectionTags
};

}
