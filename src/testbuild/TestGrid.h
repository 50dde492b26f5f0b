#pragma once
// The rows of the current test as the versions engine sees them: grid rows 1 … N, each with the
// task's ID (column 1, decimal text) and the plain text of its question (column 2). Column 0, the
// ordinal, never moves, so it is not part of this interface.
//
// The test builder's grid is the master copy; it implements TestGrid over its own rows, and the
// engine reorders rows through setRow. TestRows is the plain implementation used by the
// command-line tool and the tests.
#include <QString>
#include <vector>

namespace pyt::testbuild {

class TestGrid {
public:
    virtual ~TestGrid() = default;
    // RowCount − 1: the rows below the title row (an empty test has one blank row).
    virtual int rowCount() const = 0;
    virtual QString id(int row) const = 0;    // row 1 … rowCount()
    virtual QString text(int row) const = 0;
    virtual void setRow(int row, const QString &id, const QString &text) = 0;

    // The number of tasks: the rows, but 0 for the single blank row of an empty test.
    int ilewGridzie() const;
    // The ID of a row as a number; 0 when the cell holds no number.
    int idNumber(int row) const;
};

class TestRows : public TestGrid {
public:
    struct Row {
        QString id;
        QString text;
    };

    TestRows() { clear(); }
    explicit TestRows(std::vector<Row> rows);

    int rowCount() const override { return int(m_rows.size()); }
    QString id(int row) const override { return m_rows.at(row - 1).id; }
    QString text(int row) const override { return m_rows.at(row - 1).text; }
    void setRow(int row, const QString &id, const QString &text) override { m_rows.at(row - 1) = {id, text}; }

    // Appends a task; the blank row of an empty test is taken first.
    void append(const QString &id, const QString &text = {});
    // Removes a row; the last one leaves the blank row of an empty test.
    void remove(int row);
    void clear() { m_rows.assign(1, Row{}); }
    const std::vector<Row> &rows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
};

}
