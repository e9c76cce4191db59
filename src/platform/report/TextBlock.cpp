#include "platform/report/TextBlock.h"

#include "platform/report/ReportUnits.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

} // namespace

TextBlock::TextBlock(const QString &text, const ReportFont &font, double widthMm, TextAlignment alignment)
    : m_text(normalized(text))
{
    QString layoutText = m_text;
    layoutText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(layoutText, font.toReferenceFont());
    QTextOption option(qtAlignment(alignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);

    const double widthUnits = ReportUnits::toUnits(widthMm);
    m_layout->beginLayout();
    double y = 0.0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(widthUnits);
        if (m_lineHeightUnits == 0.0)
            m_lineHeightUnits = line.height();
        line.setPosition(QPointF(0.0, y));
        y += m_lineHeightUnits;
        m_lines.append(m_text.mid(line.textStart(), line.textLength()));
    }
    m_layout->endLayout();
}

TextBlock::~TextBlock() = default;

double TextBlock::lineHeightMm() const
{
    return ReportUnits::toMm(m_lineHeightUnits);
}

void TextBlock::draw(QPainter &painter, const QPointF &topLeftMm) const
{
    m_layout->draw(&painter, QPointF(ReportUnits::toUnits(topLeftMm.x()), ReportUnits::toUnits(topLeftMm.y())));
}

QString TextBlock::normalized(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}
