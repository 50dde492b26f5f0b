#pragma once
// What the window "Wyszukiwanie zadań podobnych" asks of the program around it: the test builder
// for the action "Zgromadź wszystkie znalezione zadania jako nowy test", the variant count the
// program works with, the window's place kept with the settings. Every member has a default, so
// the window works alone (as in the tests) and the program overrides what it has.
#include <QList>
#include <QPoint>
#include <optional>

namespace pyt::quality {

class SimilarWindowHost {
public:
    virtual ~SimilarWindowHost() = default;

    // Before a gathering search: the test builder opened when it is not ("Utwórz nowy test"),
    // brought to the front and disabled. False when there is none to open.
    virtual bool openTestBuilder() { return false; }
    // After a gathering search that found tasks, also a stopped one: the tasks, each target
    // followed by its similar tasks and each once, go into the test builder's test, as many as a
    // test holds. The number that went in (0 when the teacher kept the test he had); nothing when
    // the test builder is not open.
    virtual std::optional<int> gatherAsTest(const QList<int> &ids)
    {
        Q_UNUSED(ids);
        return std::nullopt;
    }
    // After every search, also a stopped or failed one: the test builder, when open, sets up its
    // interleave and key again (InicjujPrzeplot_i_Klucz, "Anuluj zmiany rozkładu") and is enabled.
    virtual void searchEnded() {}
    // "Zamknij": the test builder, when open, comes to the front.
    virtual void raiseTestBuilder() {}
    // AnswerVariantsDefault after a search: the variant count of the type of the last target.
    virtual void setAnswerVariants(int count) { Q_UNUSED(count); }

    // Left and top the window had when it was last closed (TLWH fields 22 and 21). The default
    // keeps them for the run of the program, from the designed place on.
    virtual QPoint position() const { return m_position; }
    virtual void storePosition(const QPoint &topLeft) { m_position = topLeft; }

private:
    QPoint m_position{219, 100};
};

}
