#pragma once
// What the data module reaches of the open task editor: the record rules (TaskRules) with the
// window's own repaints on top, and the picture view.
#include "FBaza.h"
#include "bank/FData.h"
#include "bank/WindowLinks.h"
#include "tasks/ListEditorHost.h"
#include "tasks/TaskRules.h"
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QGroupBox>
#include <QToolTip>
#include <QComboBox>
#include <QSpinBox>
#include <QToolBar>

class TFrmBaza::Link : public pyt::tasks::TaskRules, public pyt::bank::PictureWindow {
public:
    explicit Link(TFrmBaza &w) : TaskRules(w.taskData(), *w.m_view), m_w(w) {}

    bool isVisible() const override { return m_w.isVisible(); }
    void taskShown() override
    {
        TaskRules::taskShown();
        // Called from the dataset's scroll notice: a failed read is shown here, never thrown on.
        if (!m_w.m_detached)
            m_w.run([this] { m_w.refresh(); });
    }
    void typeChanged() override
    {
        TaskRules::typeChanged();
        m_w.SpinWar->setValue(variantCount());
    }
    void lockRefused() override
    {
        TaskRules::lockRefused();
        m_w.refresh();
    }
    void resetMarks() override { m_w.DBNavigator1->setStyleSheet(QString()); }
    void markNavigatorEdited() override { m_w.DBNavigator1->setStyleSheet(QStringLiteral("background: yellow")); }
    void markSaveButtons() override { markNavigatorEdited(); }
    void showChangeMarker(bool visible) override { m_w.Shape1->setVisible(visible); }
    void showChangeBalloon(const QString &text) override
    {
        QToolTip::showText(m_w.Shape1->mapToGlobal(QPoint(0, 0)), text, m_w.Shape1, {}, 5000);
    }
    void setTopicSelector(const QString &hint, bool enabled) override
    {
        m_w.DBLookupComboBoxY->setToolTip(hint);
        m_w.SpeedDD->setEnabled(enabled);
    }
    pyt::bank::PictureWindow *pictureWindow() override { return this; }

    // The pictures of the current task.
    void clearImage() override
    {
        m_w.Image1->clear();
        m_w.m_image = QImage();
    }
    void setImage(const QImage &image) override
    {
        m_w.m_image = image;
        m_w.Image1->setPixmap(QPixmap::fromImage(image).scaled(m_w.Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    void setPictureButtonsEnabled(bool enabled) override
    {
        m_w.SpeedPodglad->setEnabled(enabled);
        m_w.SpeedZapiszBMP->setEnabled(enabled);
        m_w.ButtonUsunBMP->setEnabled(enabled && pyt::tasks::EditingRights::of(m_w.m_data.session().BankPrivileges).remove);
    }
    void setPictureScrollBar(bool visible, int maximum) override
    {
        m_w.ScrollBMP->setVisible(visible);
        m_w.ScrollBMP->setMaximum(maximum);
    }
    void setPictureCaption(const QString &caption) override { m_w.GroupBMP->setTitle(caption); }

private:
    TFrmBaza &m_w;
};

// What a list editor opened from the task editor asks of it: the lookups read again when it closes.
class TFrmBaza::ListHost : public pyt::tasks::ListEditorHost {
public:
    explicit ListHost(TFrmBaza &w) : m_w(w) {}
    // The list editor's place is the program's, as for the list editors of the main window.
    QRect listEditorGeometry() const override { return m_w.m_listPlace ? m_w.m_listPlace->listEditorGeometry() : QRect(); }
    void storeListEditorGeometry(const QRect &geometry) override
    {
        if (m_w.m_listPlace)
            m_w.m_listPlace->storeListEditorGeometry(geometry);
    }
    void refreshLevels() override { m_w.fillLookups(); }
    void listClosed(pyt::tasks::ListKind) override
    {
        m_w.fillLookups();
        m_w.refresh();
    }

private:
    TFrmBaza &m_w;
};
