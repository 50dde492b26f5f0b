#pragma once
// The main window: a strip with a menu bar and a toolbar from which every other window is opened.
// Creating it loads the settings; its first show opens the bank through the start-up hooks;
// closing it stores its geometry and the settings.
#include <QMainWindow>
#include <QPointer>

class QMenuBar;
class QTimer;
class QToolBar;

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Runs ReadSettings and prepares the geometry of the first show.
    explicit TFrmMain(QWidget *parent = nullptr);

    QMenuBar *MainMenu1;
    QToolBar *ToolBar1;
    QTimer *TimerBackup;  // temporary copies

    // The splash window closed at the end of the first show.
    void setSplash(QWidget *splash) { m_splash = splash; }
    bool firstShowDone() const { return m_firstShowDone; }
    // Set when the first show ended the program because another instance holds a local bank.
    bool endedAtStart() const { return m_endedAtStart; }

    // The client area lies below the menu bar; its height is always the toolbar's top + height.
    int menuHeight() const;
    int toolbarBottom() const;
    int clientHeight() const { return height() - menuHeight(); }

Q_SIGNALS:
    void firstShown();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormShow();  // the first show, after the window has been placed
    void FormResize();
    void closeSplash();

    QPointer<QWidget> m_splash;
    bool m_placed = false;
    bool m_firstShowDone = false;
    bool m_endedAtStart = false;
};
