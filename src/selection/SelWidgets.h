#pragma once
// Controls of the selection window that Qt lacks as such: a grid over a list dataset whose marked
// rows are kept as IDs in marking order, a combo whose items are check boxes, and a radio group
// that may show no item.
#include <QComboBox>
#include <QGroupBox>
#include <QTableView>

class QButtonGroup;
namespace pyt::bank { class Dataset; class DatasetModel; }

// DBGridA, DBGridD, DBGridT: one column of a list dataset. Click marks one row, Ctrl+click toggles
// a row, Shift+click marks a range; a click below the rows or on the header marks every row.
class TMarkGrid : public QTableView {
    Q_OBJECT
public:
    TMarkGrid(const QString &name, pyt::bank::Dataset *ds, const QString &field, const QString &caption, QWidget *parent);
    pyt::bank::Dataset *dataset() const { return m_ds; }
    // IDs of the marked rows in the order they were marked; every row's count.
    QList<int> marks() const { return m_marks; }
    int rowTotal() const;
    // The program's own marking (no click signal).
    void markAll();
    void clearMarks();
    void markId(int id);
    // The row of an ID among the rows fetched; -1 when it is not there.
    int rowOfId(int id) const;

Q_SIGNALS:
    void cellClicked();   // the user marked or unmarked rows
    void fillerClicked(); // the area below the rows or the header: mark all

protected:
    bool viewportEvent(QEvent *e) override;

private:
    int idAt(int row) const;
    void showMarks();
    void selectionByUser();
    pyt::bank::Dataset *m_ds;
    pyt::bank::DatasetModel *m_model;
    QList<int> m_marks;
    bool m_programMarks = false;
};

// ComboPoziom, ComboStandard: items with check boxes, item 0 "Wszystkie"; the text shows the
// checked names.
class TCheckCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TCheckCombo(const QString &name, QWidget *parent);
    void setItems(const QStringList &items);  // "Wszystkie" first, checked alone
    QStringList items() const;
    QList<bool> checked() const;
    void setChecked(const QList<bool> &checked);
    // What a click on an item does: its box toggled, then changed(index).
    void toggleItem(int index);
    QString checkedText() const;

Q_SIGNALS:
    void changed(int index);
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void leaveEvent(QEvent *e) override;
public:
    void hidePopup() override;

private:
    bool m_keepOpen = false;
};

// A captioned radio group chosen by index; -1 shows no item.
class TSelRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TSelRadioGroup(const QString &name, const QString &caption, const QStringList &items, QWidget *parent,
                   bool horizontal = false);
    int itemIndex() const;
    void setItemIndex(int index);  // no click signal
    QButtonGroup *buttons() const { return m_buttons; }

Q_SIGNALS:
    void clicked(int index);  // the user chose an item

private:
    QButtonGroup *m_buttons;
};
