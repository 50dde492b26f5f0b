#pragma once
// The picture preview "Podgląd ilustracji": the picture at its own size in a scrolling window.
// One instance, released when it closes; a second request brings it forward with the new picture.
//
//   TFrmPodglad::pokaz(image, editorWindow);
#include <QWidget>

class QLabel;
class QScrollArea;

class TFrmPodglad : public QWidget {
    Q_OBJECT
public:
    static TFrmPodglad *pokaz(const QImage &image, QWidget *parent = nullptr);
    static TFrmPodglad *current();

    QScrollArea *ScrollBox1;
    QLabel *Image1;

private:
    explicit TFrmPodglad(QWidget *parent);
    void setImage(const QImage &image);
};
