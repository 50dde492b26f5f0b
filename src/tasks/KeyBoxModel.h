#pragma once
// What the task rules show in the task editor, as values the editor binds: the ten key boxes
// CheckA … CheckJ, the ten variant fields MemoA … MemoJ beside them, the two labels describing the
// type, the highlighted lookup boxes and the group-introduction panel. The rules change it; the
// editor repaints on changed().
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <array>

namespace pyt::tasks {

// Colours the rules give: the system's window and button-face colours, lime for a correct
// variant (RGB 00FF00), yellow for a box the user must fill in.
enum class Shade { Window, ButtonFace, Lime, Yellow };

struct KeyBox {
    bool checked = false;
    bool visible = false;
    Shade colour = Shade::ButtonFace;
    QString hint;
    bool showHint = false;
};

struct VariantField {
    bool visible = false;
    Shade colour = Shade::Window;
};

class KeyBoxModel : public QObject {
    Q_OBJECT
public:
    static constexpr int Count = 10;

    // The letter of box k (0-based): 'A' + k.
    static QChar letter(int k) { return QChar(char16_t(u'A' + k)); }
    // 0..9 for "A" … "J", -1 for anything else (lower case included).
    static int indexOf(QChar letter);

    std::array<KeyBox, Count> boxes;
    std::array<VariantField, Count> variants;
    int n = 0;  // boxes and variant fields in use (ILEWARIANTOW of the type)

    QString LabelW, LabelO;               // the type's key rule and where its variants are written
    Shade DBLookupComboBoxT = Shade::Window;  // type
    Shade DBLookupComboBoxA = Shade::Window;  // author
    Shade DBLookupComboBoxD = Shade::Window;  // section
    Shade EdDataZadania = Shade::Window;      // date
    bool PanelWstep = false;              // group introduction

    bool checked(int k) const { return boxes[size_t(k)].checked; }
    // The user ticks or unticks a box (before the mouse-up rule runs).
    void setChecked(int k, bool on);
    // The checked boxes among the first n.
    int checkedCount() const;

    // The rules call it after a batch of changes.
    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

// Where the editor's question, variant fields and key boxes go (RozmiescPola): the usable height
// is the left panel's less the question's top, the bottom pages and 2; the question and each of
// the n shown variants get an equal share, the variants stacked under the question with the key
// column at their left; without variant fields the question takes it all (the key boxes, if any,
// stand in their column at the question's left, one under another).
struct FieldLayout {
    QRect question;
    QList<QRect> variants;  // n of them
    QRect keyGroup;         // the key boxes' group; empty for n = 0
    QList<int> boxTops;     // each key box's top inside the group, at left 6
};
FieldLayout RozmiescPola(QSize panel, QPoint questionTopLeft, int pagesHeight, int n, bool variantsShown,
                         int keyColumnWidth, int boxHeight);

}
