#pragma once
// The datasets of the data module and their statements, as data: the component, its table and
// generator, its select lines, and the insert, update, delete and refresh lines that the user's
// privileges allow (InneTabeleSQLupdate, ZadaniaSQLupdate).
#include <QStringList>
#include <vector>

namespace pyt::bank {

struct DatasetDefinition {
    QString component;   // "QueryZB", "IBDataSet_A", …
    QString table;       // empty for the scratch query
    QString generator;   // as the server names it, e.g. "IDAUTOA"
    QStringList select;
};

// Every dataset of the data module, QueryZB first.
const std::vector<DatasetDefinition> &datasetDefinitions();
const DatasetDefinition &datasetDefinition(const QString &component);

struct DatasetStatements {
    QStringList insert, modify, remove, refresh;
};

// The statements of a dataset for the letters of BankPrivileges (D delete, I insert, U update);
// historyTags: HistoryTags is set (HISTORIA then writes its TAG column). The refresh is always
// the first select line and "WHERE (ID = :ID)"; read-only datasets get none of the others.
DatasetStatements datasetStatements(const QString &component, const QString &privileges, bool historyTags,
                                    const QStringList &select = {});

// The task insert and update of the task dataset.
QStringList taskInsertStatement();
QStringList taskUpdateStatement();

}
