#pragma once
// What the versions engine asks of the window that hosts it: a progress window with one bar and
// a stop button, the bar chart of correct answers, and pausing the task views during long work.
// Every member has a do-nothing default, so the command-line tool and the tests need not care.
#include <QString>

namespace pyt::testbuild {

class VersionsHost {
public:
    virtual ~VersionsHost() = default;

    // PokazPostep with one bar: the caption and the bar's maximum (minimum 1, position 0).
    virtual void PokazPostep(const QString &caption, int maximum) { Q_UNUSED(caption); Q_UNUSED(maximum); }
    // Moves the bar; a good place to let pending window events run.
    virtual void setProgress(int position) { Q_UNUSED(position); }
    // PrzerwijPostep: the user pressed "Przerwij" or closed the progress window.
    virtual bool stopRequested() const { return false; }
    // Closes the progress window; called on every exit of an operation that opened it.
    virtual void closeProgress() {}

    // RysujSlupki(Wer10): redraw the chart of correct-answer letters for one version.
    virtual void RysujSlupki(int Wer10) { Q_UNUSED(Wer10); }

    // WstrzymajWidoki / WznowWidoki around the long reads.
    virtual void WstrzymajWidoki() {}
    virtual void WznowWidoki() {}
};

}
