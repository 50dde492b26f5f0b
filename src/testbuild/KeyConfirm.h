#pragma once
// The rules of the key confirmation window "Zmiana położenia werstraktora": for one task of the
// test (grid row R) and one version, which answer letters are correct there, and the swap of
// answer slots that makes other letters the correct ones. Only the answer orders change; the
// task in the bank stays as it is.
//
//   KeyConfirm k(test.versions(), 2, 4);     // grid row 2, a four-variant type
//   k.keyInVersion(3);                       // e.g. "C"
//   k.change(3, QStringLiteral("A"));        // false, with the message, when the count differs
#include "TestVersions.h"
#include <optional>

namespace pyt::bank { class TFrData; }

namespace pyt::testbuild {

namespace confirmmsg {
inline const char *const kCaption = "Zmiana położenia werstraktora";
inline const char *const kNotReorderable = "W tym zadaniu nie można zmieniać kolejności odpowiedzi";
inline const char *const kCountDiffers = "Liczba zaznaczonych odpowiedzi nie może być inna niż w oryginalnym kluczu!";
inline const char *const kCountCaption = "Zmiana werstraktora";
}

class KeyConfirm {
public:
    KeyConfirm(TestVersions &versions, int row, int variants);

    int row() const { return m_row; }
    int variants() const { return m_variants; }
    // The stored key of the task (Klucze), e.g. "AC".
    QString storedKey() const;
    // The position of the task in version v: R in version 1, else the position showing row R.
    int position(int v) const;
    // The letters of the slots that show a correct variant in version v.
    QString keyInVersion(int v) const;
    // "Zmień": the letters chosen (any order) become the correct ones in version v. False, with
    // the message shown, when their number differs from the stored key's.
    bool change(int v, const QString &letters);

private:
    TestVersions &m_versions;
    int m_row;
    int m_variants;
};

// Before the key confirmation window opens on a task of the test: its answers must be allowed to
// change order (else the message, and nothing); tables out of date are rebuilt first, or the
// next rebuild would undo the changes. The number of the task's variants; nullopt when refused
// or when the task is gone.
std::optional<int> prepareKeyConfirm(bank::TFrData &data, TestVersions &versions, int taskId);

}
