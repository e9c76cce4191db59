#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;

// A control that carries its own caption: the label sits at its left or
// above it, inside the control's own rectangle, so it moves, hides and is
// disabled together with it. An empty label text hides the label.
class LabeledWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)
    Q_PROPERTY(LabelPosition labelPosition READ labelPosition WRITE setLabelPosition)
    Q_PROPERTY(int labelWidth READ labelWidth WRITE setLabelWidth)
public:
    enum LabelPosition { LabelLeft, LabelTop };
    Q_ENUM(LabelPosition)

    QString labelText() const;
    void setLabelText(const QString &text);

    LabelPosition labelPosition() const { return m_position; }
    void setLabelPosition(LabelPosition position);

    // Width of a label at the left, so that a column of controls lines up;
    // -1 lets the label take the width of its text.
    int labelWidth() const { return m_labelWidth; }
    void setLabelWidth(int width);

    QLabel *label() const { return m_label; }

protected:
    explicit LabeledWidget(QWidget *parent = nullptr);
    // The control proper: it takes the focus for the whole widget and is the
    // label's buddy, so a "&" in the label text reaches it.
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }

private:
    void arrange();

    QBoxLayout *m_layout;
    QLabel *m_label;
    QWidget *m_body = nullptr;
    LabelPosition m_position = LabelLeft;
    int m_labelWidth = -1;
};
