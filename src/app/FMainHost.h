#pragma once
// The main window as the bank operations' host: locking its commands, its caption, the data
// module's statements after a check, the waiting window of a new bank.
#include "FMain.h"
#include "app/AppState.h"
#include "app/BankName.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "print/FSchemat.h"
#include "testbuild/FBTest.h"
#include <QAction>
#include <QDialog>

// The idle timer runs only while a server bank with the table ZU is open (FMainNetwork.cpp).
void startIdleSupervision(pyt::maintenance::IdleSupervision *idle);
void stopIdleSupervision(pyt::maintenance::IdleSupervision *idle);

// What the bank operations ask of the main window.
class TFrmMain::Host : public pyt::bank::BankHost {
public:
    explicit Host(TFrmMain &w) : m_w(w) {}
    void lockCommands(bool) override
    {
        // The open and new-bank commands stay usable: the user must be able to reach another bank.
        m_w.ZablokujReszteButtons(false);
        m_w.cmOtwrz->setEnabled(true);
        m_w.CmNowa->setEnabled(true);
        const QString name = pyt::appState().CurrentBankName;
        m_w.setWindowTitle(name.isEmpty() ? pyt::ApplicationTitle : name);
    }
    void setCaption(const QString &name) override { m_w.setWindowTitle(name); }
    void bankPrepared(pyt::bank::BankDatabase &, const pyt::bank::BankSession &session) override
    {
        // What was chosen in the bank before belongs to it: its test file and its print schema.
        TFrmBTest::OstatniPlikTestu().clear();
        if (m_w.m_schemat)
            m_w.m_schemat->zamknij();
        pyt::bank::TFrData *d = m_w.m_data;
        d->InneTabeleSQLupdate();
        d->ZadaniaSQLupdate();
        d->IBDataSet_T->open();
        const bool server = pyt::isServerBankName(session.CurrentBankName);
        m_w.Zmianahas1->setVisible(server);
        d->stopEvents();
        if (server && !session.NoZuTable) {
            d->startEvents();
            d->Szkodnicy();
            startIdleSupervision(m_w.m_idle);
        }
    }
    void showWaiting(const QString &caption, const QString &text) override
    {
        m_w.PokazFormCzekaj(text);
        if (m_w.FormCzekaj)
            m_w.FormCzekaj->setWindowTitle(caption);
    }
    void hideWaiting() override { delete m_w.FormCzekaj; }

private:
    TFrmMain &m_w;
};

