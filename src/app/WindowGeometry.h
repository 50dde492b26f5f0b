#pragma once
// Positions and sizes of the windows, stored as the setting TLWH: 61 fields of 4 decimal digits.
// Windows that keep their geometry use four consecutive fields: Top, Left, Width, Height.
#include <QString>
#include <array>

namespace pyt {

class WindowGeometry {
public:
    static constexpr int FieldCount = 61;
    static constexpr int TextLength = 4 * FieldCount;  // 244
    static constexpr int MaxStored = 1999;

    // First field of each window's block (1-based field numbers).
    enum Block : int {
        TaskEditor = 1,      // TFrmBaza
        TestBuilder = 5,     // TFrmBTest
        TextImport = 9,      // TFrmCzytaj: Top and Left restored
        PrintSchema = 13,    // TFrmSchemat: Top and Left restored
        Selection = 17,      // TFrmBazSel: Top and Left restored
        SimilarTasks = 21,   // TFrmKlony: Top and Left; 23-24 carried
        MainWindow = 25,     // TFrmMain: Top, Left, client width, client height
        ListEditor = 33,     // TFrmEdBaz
        PageSetup = 57,      // TFrmUstStr: Top and Left
        TaskEditorPanel = 61 // Panel4 height
    };

    WindowGeometry();  // every field at its default

    static int defaultValue(int field);
    int field(int n) const { return m_values[size_t(n - 1)]; }
    void setField(int n, int value) { m_values[size_t(n - 1)] = value; }
    // The four fields of a block.
    int top(Block b) const { return field(b); }
    int left(Block b) const { return field(b + 1); }
    int width(Block b) const { return field(b + 2); }
    int height(Block b) const { return field(b + 3); }

    // At most the first 244 characters; each field whose 4 characters (fewer at the end of a
    // short text) are empty or not a decimal number takes its default.
    static WindowGeometry fromTLWH(const QString &text);
    // Every field clamped to 0..1999 and written as 4 digits: always 244 characters.
    QString toTLWH() const;

    bool operator==(const WindowGeometry &) const = default;

private:
    std::array<qint32, FieldCount> m_values;
};

}
