#pragma once
// ZapiszWersjeRTF: the RTF documents of the pupils' or the teacher's versions of the current test,
// each built from the print schema (heading, introduction, answer schemas, second file), the group
// introductions and pictures, every task rendered by the TaskRenderer and its pictures, then given
// its page setup (print/PageSetup.h) when the schema asks for it, and saved whole.
//
// The tasks, types, groups and pictures of the test are read once, on the first document; every
// version takes them from memory.
#include "CurrentTest.h"
#include "TestWriter.h"
#include "print/TaskRenderer.h"
#include "rtf/Document.h"
#include <QHash>
#include <memory>

namespace pyt::testbuild {

// A picture stored in the bank (a BMP or JPEG file) as the documents hold it: a JPEG stays JPEG,
// a BMP loses only its file header. Nullopt when the bytes are neither.
std::optional<rtf::Picture> pictureOfBlob(const QByteArray &bytes);

// SpeedSchemat's preview: the test's first two tasks drawn in the schema window's preview (the
// first with its variants, the second with its question only). False when the test has fewer
// than two tasks (the window shows its samples); UserError "Błąd bazy danych" when they are
// not both in the bank.
bool NarysujPodgladTestu(fb::Transaction &tr, const QList<int> &ids, rtf::Document &preview,
                         const print::UstawieniaWydruku &settings);

// The document file of version j (−1: the teacher's key document) for base.
QString documentSuffix(int j, bool author);

class TestDocuments {
public:
    TestDocuments(CurrentTest &test, TransactionSource transaction, const print::UstawieniaWydruku &settings,
                  const TestWriterOptions &options, TestWriterHost &host);
    ~TestDocuments();

    // Writes base + suffix for every version; the paths saved are appended to saved. False when
    // "Przerwij" stopped the run (the document being built is not written).
    bool ZapiszWersjeRTF(bool author, const QString &base, QStringList &saved);
    // The document of version j (−1 the teacher's key document), before its page setup; nullopt
    // when "Przerwij" was pressed.
    std::optional<rtf::Document> build(int j, bool author);

private:
    struct Data;
    void load();
    void appendRtf(rtf::Document &doc, const QByteArray &rtfText) const;
    void appendLine(rtf::Document &doc, const QString &text, const rtf::CharFormat &f = {}) const;
    void appendPictures(rtf::Document &doc, const QList<QByteArray> &pictures) const;
    void appendSchema(rtf::Document &doc, int type) const;
    void frontMatter(rtf::Document &doc, int j, bool author) const;
    bool save(const rtf::Document &doc, const QString &path, bool author);

    CurrentTest &m_test;
    TransactionSource m_transaction;
    const print::UstawieniaWydruku &m_settings;
    const TestWriterOptions &m_options;
    TestWriterHost &m_host;
    std::unique_ptr<Data> m_data;
    bool m_ignoreStatistics = false;  // the slides' missing statistics, ignored for this run
};

}
