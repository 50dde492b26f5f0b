// The Qt side of the prompter speaks Polish: standard buttons of message boxes and dialogs. A
// message asked for on another thread is shown by the main thread.
#include "TestSupport.h"
#include "app/QtPrompter.h"
#include "platform/FileFilters.h"
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QPushButton>
#include <QThread>
#include <QTimer>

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

    // In a save dialog with two filters the teacher picks the second and types a bare name: the
    // name gets that filter's extension and the prompter reports the filter chosen.
    void saveDialogFilterChosen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        pyt::QtPrompter prompter;
        pyt::FileDialog d;
        d.mode = pyt::FileDialog::Save;
        d.caption = QStringLiteral("Zapisywanie testu");
        d.folder = dir.path();
        d.filter = pyt::filters::TestKeys;
        d.defaultSuffix = QStringLiteral("Schemat_testu");
        QString chosen;
        d.selectedFilter = &chosen;
        QTimer drive;
        connect(&drive, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            drive.stop();
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(types && name);
            QCOMPARE(types->count(), 2);
            QTest::keyClick(types, Qt::Key_Down);
            name->setText(QStringLiteral("t"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        drive.start(10);
        QCOMPARE(prompter.chooseFile(d), dir.filePath(QStringLiteral("t.txt")));
        QCOMPARE(chosen, QStringLiteral("Wybór zadań / przeplot (*.txt)"));
    }

    // Work running off the main thread asks a question: the box opens on the main thread, the
    // worker gets the answer clicked there.
    void askedFromAnotherThread()
    {
        pyt::QtPrompter prompter;
        pyt::Button answer = pyt::NoButton;
        QThread *boxThread = nullptr;
        QTimer click;  // answers the box once it is open
        connect(&click, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                click.stop();
                boxThread = box->thread();
                box->button(QMessageBox::No)->click();
            }
        });
        click.start(10);
        QThread *worker = QThread::create([&] {
            answer = prompter.show({"PytalnikMini4", "Kontynuować?", pyt::Icon::Question, pyt::Yes | pyt::No, pyt::Yes, true});
        });
        QEventLoop loop;
        connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(worker->wait(1000));
        delete worker;
        QCOMPARE(answer, pyt::No);
        QCOMPARE(boxThread, QCoreApplication::instance()->thread());
    }
};

QTEST_MAIN(TstPrompterUi)
#include "tst_prompter_ui.moc"
