#pragma once
// Shared by the files of TestVersions: the copy of the per-row tables that the reorderings read
// from while they rewrite the tables in place, and the guard that closes the progress window.
#include "TestVersions.h"
#include <QVariant>

namespace pyt::testbuild {

struct TestVersions::Snapshot {
    std::vector<PrzeplotRow> przeplot;
    QStringList klucze;
    QStringList texts;  // grid column 2
    std::vector<std::array<AnswerOrder, kVersions>> mieszanie;
};

// Closes the progress window and resumes the views on every exit of an operation.
struct TestVersions::ProgressGuard {
    VersionsHost &host;
    bool views;
    ProgressGuard(VersionsHost &h, const QString &caption, int maximum, bool pauseViews = false)
        : host(h), views(pauseViews)
    {
        if (views)
            host.WstrzymajWidoki();
        host.PokazPostep(caption, maximum);
    }
    ~ProgressGuard()
    {
        host.closeProgress();
        if (views)
            host.WznowWidoki();
    }
};

inline int toInt(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

}
