// The Qt side of the prompter speaks Polish: standard buttons of message boxes and dialogs.
#include "TestSupport.h"
#include "app/QtPrompter.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

class TstPrompterUi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void polishButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << int(QMessageBox::Yes) << "Tak";
        QTest::newRow("no") << int(QMessageBox::No) << "Nie";
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << "Anuluj";
    }
    void polishButtons()
    {
        static const bool installed = pyt::installQtTranslations();
        QVERIFY2(installed, "qtbase_pl.qm is missing (package qt6-translations-l10n)");
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Question, "PytalnikMini4", "?", QMessageBox::StandardButton(button));
        QCOMPARE(box.button(QMessageBox::StandardButton(button))->text().remove(QLatin1Char('&')), text);
    }
};

QTEST_MAIN(TstPrompterUi)
#include "tst_prompter_ui.moc"
