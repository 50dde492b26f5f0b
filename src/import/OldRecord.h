#pragma once
// One record of an old-format table as a row of the new bank (CopyOldRecord): the columns matched
// by name, the old print-schema codes converted, logical values as 1/0, the schemas numbered, the
// tasks' standard set and their picture taken out for BITMAPY.
//
//   OldRecordCopy copy(schemaTable("SCHEMAT"), oldTable.fields());
//   QVariantList row = copy.row(values);    // in the target's column order
#include "OldTable.h"
#include "bank/Schema.h"

namespace pyt::import {

class OldRecordCopy {
public:
    OldRecordCopy(const bank::Table &target, const std::vector<OldField> &source);

    // The target row for one source record; SCHEMAT rows get ID = the previous one + 1.
    QVariantList row(const QVariantList &values);
    // ZADANIA: the record's picture (BITMAPA) from its "BM" or JPEG start; empty when it has none.
    QByteArray picture(const QVariantList &values) const;
    // The source's ID (null when the table has none).
    QVariant sourceId(const QVariantList &values) const;

    int lastSchemaId() const { return m_schemaId; }

private:
    const bank::Table &m_target;
    std::vector<int> m_sourceIndex;  // per target column: the source field, or -1
    std::vector<OldFieldKind> m_sourceKind;
    int m_picture = -1;
    int m_id = -1;
    int m_schemaId = 0;
};

// The picture bytes without a leader the old field may keep before the "BM" or JPEG start.
QByteArray pictureFromOldField(const QByteArray &bytes);
// AUTOWORD's old code d: AUTOWORD 1 for 1 and 11, AUTORPUSTAKOL 1 for 0 and 1.
int autowordFromOld(int d);
int autorpustakolFromOld(int d);
// ORIENT's lowest byte o: itself up to 9, else 2 + its lowest bit.
int orientFromOld(int value);

}
