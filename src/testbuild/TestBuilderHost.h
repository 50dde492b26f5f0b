#pragma once
// What the window "Bieżący test" asks of the program around it: the selection command of the
// main window, whether the selection, schema and task editor windows are open, the task editor's
// balloon, its place kept in the settings and its two check boxes. Every member has a default,
// so the window works alone (as in the tests) and the program overrides what it has.
#include "print/PrintSettings.h"
#include "rtf/Document.h"
#include <QDate>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <functional>
#include <optional>

namespace pyt::testbuild {

class TestBuilderHost {
public:
    virtual ~TestBuilderHost() = default;

    // SpeedSelekt: the main window's selection command.
    virtual void runSelection() {}
    virtual bool selectionWindowOpen() const { return false; }
    virtual bool schemaWindowOpen() const { return false; }

    // The print schema window: the working settings while it is open; opened through the main
    // window with the test's own preview (the hook draws into the preview, false: the samples).
    using PreviewHook = std::function<bool(rtf::Document &, const print::UstawieniaWydruku &)>;
    virtual std::optional<print::UstawieniaWydruku> printSchema() { return std::nullopt; }
    virtual void openSchemaWindow(const PreviewHook &hook) { Q_UNUSED(hook); }
    // A written document opened in the desktop's own program.
    virtual void openDocument(const QString &path) { Q_UNUSED(path); }
    // The shared calendar on the given day; nothing when cancelled.
    virtual std::optional<QDate> chooseDate(const QDate &day) { Q_UNUSED(day); return std::nullopt; }
    // What the summary calls levels and standards: the settings as stored (empty: the defaults).
    virtual QString levelsLabel() const { return {}; }
    virtual QString standardsLabel() const { return {}; }

    // The task editor: open, opened on demand, its balloon on the first key box.
    virtual bool taskEditorOpen() const { return false; }
    virtual void openTaskEditor() {}
    virtual void showEditorBalloon(const QString &header, const QString &text) { Q_UNUSED(header); Q_UNUSED(text); }

    // The window's place (the test builder's four fields of the window geometry); an empty rect
    // keeps the designed place.
    virtual QRect geometry() const { return m_geometry; }
    virtual void storeGeometry(const QRect &r) { m_geometry = r; }
    // UstawBTest: bit 0 CheckTemat, bit 3 CheckAutorKoment, bit 4 CheckPdf ("Zapisz również jako PDF").
    virtual int UstawBTest() const { return m_bits; }
    virtual void setUstawBTest(int bits) { m_bits = bits; }
    // The main window's bottom edge in screen coordinates (DopasujDoOknaGlownego), -1: none.
    virtual int mainWindowBottom() const { return -1; }
    // InicjujDialog(folder): the last folder of the file dialogs (setting PATH). Given a folder it
    // is stored and nothing returned; given none, the stored one (the documents folder +
    // "/Pytalnik/" when missing) is returned and stored back.
    virtual QString InicjujDialog(const QString &folder)
    {
        if (!folder.isEmpty()) {
            m_path = folder;
            return {};
        }
        if (m_path.isEmpty())
            m_path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Pytalnik/");
        return m_path;
    }

private:
    QRect m_geometry;
    QString m_path;
    int m_bits = 10;
};

}
