#include "LabeledWidget.h"

#include <QBoxLayout>
#include <QLabel>

LabeledWidget::LabeledWidget(QWidget *parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)), m_label(new QLabel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->hide();
    m_layout->addWidget(m_label);
}

QString LabeledWidget::labelText() const
{
    return m_label->text();
}

void LabeledWidget::setLabelText(const QString &text)
{
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
}

void LabeledWidget::setLabelPosition(LabelPosition position)
{
    m_position = position;
    arrange();
}

void LabeledWidget::setLabelWidth(int width)
{
    m_labelWidth = width;
    arrange();
}

void LabeledWidget::setBody(QWidget *body)
{
    m_body = body;
    m_layout->addWidget(body, 1);
    // A widget without a focus policy is left out of QWidget::setTabOrder,
    // so the tab order a layout declares would pass this control by: the
    // wrapper takes tab focus, and the focus it gets goes on to the body,
    // its focus proxy. Only tab focus, so that a click on the label gives
    // none. It is set before the body becomes the focus proxy: Qt passes a
    // policy set afterwards on to the proxy, and the body would then lose
    // its click focus.
    QWidget *focusTaker = body;
    while (focusTaker->focusProxy())
        focusTaker = focusTaker->focusProxy();
    if (focusTaker->focusPolicy() & Qt::TabFocus)
        setFocusPolicy(Qt::TabFocus);
    setFocusProxy(body);
    setSizePolicy(body->sizePolicy());
    m_label->setBuddy(body);
    arrange();
}

void LabeledWidget::arrange()
{
    if (m_position == LabelTop) {
        m_layout->setDirection(QBoxLayout::TopToBottom);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        m_label->setMinimumWidth(0);
        m_label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_layout->setDirection(QBoxLayout::LeftToRight);
        // Beside a tall body (a memo) the caption stands at the top.
        const bool tall = m_body && (m_body->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag);
        m_label->setAlignment(Qt::AlignLeft | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        if (m_labelWidth >= 0)
            m_label->setFixedWidth(m_labelWidth);
        else {
            m_label->setMinimumWidth(0);
            m_label->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    // A label at the left keeps its width and leaves the rest to the body.
    m_label->setSizePolicy(m_position == LabelTop ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
}
