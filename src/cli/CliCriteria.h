#pragma once
// The criteria file of "select" (described in README.md) for other commands: read and applied as
// "select" applies it. False when the file was refused or the apply ended without a selection;
// the message has been shown.
#include <QString>

namespace pyt::bank { class TFrData; }

namespace cli {
bool applyCriteriaFile(pyt::bank::TFrData &data, const QString &file);
}
