#pragma once
// The process-wide state about the bank being opened or open. The application keeps one instance
// and passes it to the bank operations; tests and the command-line tool keep their own.
#include <QString>

namespace pyt::bank {

struct BankSession {
    QString CurrentBankName;
    QString NewBankName;
    QString NetworkUser;      // 8-bit text in the program's code page
    QString NetworkPassword;
    QString NetworkRole;
    QString LastServerBank;
    QString SelectionTags;
    QString HistoryTags;
    // TagNowychWpisow: the tag written into TAG of new history entries (empty: TAG not written).
    // The statistics import sets it; entries added later in the editor keep using it.
    QString TagNowychWpisow;
    bool RememberAsLocal = true;

    // What the current user may do on the open bank: the letters of RDB$PRIVILEGE (S select,
    // I insert, U update, D delete, …), each once, sorted. Empty until a bank is opened.
    QString BankPrivileges;
    int BankVersion = 33;
    bool NoZuTable = true;    // the bank has no table ZU (no events, no idle supervision)
    // What the levels and standards are called in this program (settings NAZWApoziomy and
    // NAZWAstandardy): the captions of their columns.
    QString NAZWApoziomy = QStringLiteral("Poziom");
    QString NAZWAstandardy = QStringLiteral("Standard");

    bool hasPrivilege(QChar letter) const { return BankPrivileges.contains(letter); }
    bool readOnly() const { return hasPrivilege(QLatin1Char('S')) && !hasPrivilege(QLatin1Char('U')); }
    void addPrivileges(const QString &letters);
};

// A name whose part before the first colon is an IPv4 address names a bank on a server.
bool isServerBankName(const QString &name);
bool isIPv4Address(const QString &text);

}
