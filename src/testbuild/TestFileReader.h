#pragma once
// Reading a test back from its files into the current test: the complete key file
// (OtworzSchematTestu), a selection, outline, plain interleave or other text file of task
// numbers (OtworzWyborZadan) and the key-change file that belongs to a text file
// (WczytajZamianyKlucza). The test is cleared first (with the question when it is not saved)
// and rebuilt through DodajJedno and the versions engine.
//
//   TestFileReader reader(test, source, &window);
//   if (reader.OtworzSchematTestu(path)) prompter.notice("Schemat testu wczytany.");
#include "CurrentTest.h"
#include "TestFileParse.h"

namespace pyt::testbuild {

namespace filemsg {
inline const char *const kNothingToRead = "Brak zadań do wczytania";
inline const char *const kProgress = "Wczytywanie wyboru zadań - proszę czekać";
inline const char *const kKeyFileRead = "Schemat testu wczytany.";
inline const char *const kInterleaveRebuilt =
    "Przeplot zapisany w pliku nie pasuje do wczytanych zadań. Wersje testu utworzono ponownie.";
QString missingTask(int id);  // "Brak w bazie danych zadania nr: %s, Kontynuować otwieranie?"
}

// What the window does around a reading beyond the current test's host: its two spinners, its
// caption and the chosen row. Every member does nothing by default.
class TestFileHost {
public:
    virtual ~TestFileHost() = default;
    virtual void setSpinWersji(int versions) { Q_UNUSED(versions); }
    virtual void setSpinTest(int tasks) { Q_UNUSED(tasks); }
    // The reading ended well: caption "Bieżący test: " + file, GroupPodobne hidden, row 1 chosen.
    virtual void testFileRead(const QString &file) { Q_UNUSED(file); }
};

class TestFileReader {
public:
    TestFileReader(CurrentTest &test, TransactionSource transaction, TestFileHost *host = nullptr);

    // True when the file was read without an error (the window then says "Schemat testu
    // wczytany."). A missing file does nothing and returns false.
    bool OtworzSchematTestu(const QString &file);
    // True when the reading went through to its end (also after a No at a missing task).
    bool OtworzWyborZadan(const QString &file);
    void WczytajZamianyKlucza(const QString &file);
    // The key-change file of a text file: its name without extension + "_Xchg.TXT".
    static QString keyChangeFile(const QString &file);

private:
    enum class Found { Added, Skipped, Stop };
    Found addTask(int id);
    std::optional<QStringList> load(const QString &file, bool keyFile);
    bool interleaveFits(int versions, int slots) const;
    void finish(const QString &file);

    CurrentTest &m_test;
    TransactionSource m_transaction;
    TestFileHost m_noHost;
    TestFileHost *m_host;
};

}
