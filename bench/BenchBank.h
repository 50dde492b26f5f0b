#pragma once
// The benchmarks' way into a large bank: checked as the program checks it (without remembering it
// or swapping in the sample), the data module's statements built and its datasets opened.
//
//   BankSession s;
//   TFrData data(s);
//   if (!benchbank::open(data, s, argv[1])) return 1;
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include <QFileInfo>

namespace benchbank {

inline bool open(pyt::bank::TFrData &data, pyt::bank::BankSession &s, const char *path)
{
    struct Host : pyt::bank::BankHost {
        bool rememberBank() const override { return false; }
        bool firstRunSample() const override { return false; }
    } host;
    if (!pyt::bank::ustaw_konfiguracje(data.database(), s, host, QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath()))
        return false;
    data.InneTabeleSQLupdate();
    data.ZadaniaSQLupdate();
    return data.OtworzBazy();
}

}
