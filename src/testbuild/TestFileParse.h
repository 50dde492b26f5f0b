#pragma once
// The layout of the test files read back, without the bank: decoding, lines, the complete key
// file's seed, versions, interleave lines and answer orders, and the task numbers of a text file.
// The readers (TestFileReader.h) apply what is found here to the current test; the fuzz targets
// feed arbitrary bytes through it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pyt::testbuild {

namespace filemsg {
inline const char *const kReadError = "Błąd odczytu pliku przeplotu.";
inline const char *const kNotKeyFile = "To nie jest prawidłowy plik \"Schematu punktowania\"";
inline const char *const kBadVersions = "Deklarowana w pliku liczba wersji jest niwłaściwa.";
inline const char *const kBadTaskCount = "Deklarowana w pliku liczba zadań klucza jest niewłaściwa.";
QString openFailed(const QString &file);  // "Wystąpił błąd podczas próby otwarcia pliku:\n" + file
QString utf16(const QString &file);
}

// The text of a test file: UTF-8 after its byte-order mark, Windows-1250 otherwise. A file in
// UTF-16 or UTF-32 (with a mark, or UTF-16 recognised by its zero bytes) is refused: nullopt.
std::optional<QString> decodeTestFile(const QByteArray &bytes);
// The lines of a text: split at CR LF, LF or CR; a line break at the end adds no empty line.
QStringList textLines(const QString &text);
// The integer at the start of a text (an optional sign, then digits; reading stops at the first
// other character), nullopt when there is none. Larger values wrap like a 32-bit seed.
std::optional<qint64> leadingInteger(QStringView text);
// A whole field read as an integer (spaces around allowed), nullopt otherwise.
std::optional<int> fieldInteger(QStringView text);

// One interleave line of a complete key file.
struct KeyFileEntry {
    int line = 0;           // index of the line in the file (0 = line 1)
    int id = 0;             // the task, from "*=" + ID
    QList<int> columns;     // fields 1 … V − 1: the grid rows of versions 2 … V
    QString columnFault;    // the message when one of those fields is not an integer
};

// What a complete key file declares before any task is added.
struct KeyFileLayout {
    QString fault;          // set: the file is refused before the tasks (with this message)
    bool hasFault = false;
    std::optional<qint32> seed;
    int versions = 0;       // V
    int first = 0;          // F, the first interleave line
    int declaredTasks = -1; // "Zadania=" of line 1, -1 when it has none
    int orderTitle = -1;    // M, the line "Mieszanie odpowiedzi="
    // The interleave lines in order up to the first that is out of order or has one field.
    std::vector<KeyFileEntry> entries;
    int taskLines = 0;      // K
    QString entryFault;     // set: entries.size() lines were good, then this fault
    bool hasEntryFault = false;
};
KeyFileLayout analyseKeyFile(const QStringList &lines);

// The answer orders of `rows` grid rows when the file holds exactly that many order lines; empty
// (and no fault) when it holds another number. orders[r][m][s] for row r, version m, slot s
// (from 0); values of fields that are not integers are s + 1.
struct KeyFileOrders {
    bool present = false;
    int slots = 0;  // A
    std::vector<std::vector<std::vector<int>>> orders;
    QString fault;
    bool hasFault = false;
};
KeyFileOrders readOrders(const QStringList &lines, const KeyFileLayout &layout, int rows);

// The task numbers of a selection, outline, plain interleave or other text file.
struct TextFileItem {
    int line = 0;
    int id = 0;  // 0 when the line has no "*" followed by digits
};
struct TextFileScan {
    bool empty = false;       // no lines or a blank first line
    int header = 0;           // 1 when line 1 has exactly six fields (and is passed over)
    QChar separator;
    std::vector<TextFileItem> items;
    std::optional<qint32> seed;  // the "&" line, which ends the reading
    int seedLine = -1;
};
// szukajseparatora: TAB, ";", ",", "." in that order, the first with a character after it;
// a line feed when none.
QChar lineSeparator(const QString &line);
TextFileScan scanTextFile(const QStringList &lines);

}
