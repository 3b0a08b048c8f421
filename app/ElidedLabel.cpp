#include "ElidedLabel.h"

#include <QPainter>

namespace qm {

QSize TElidedLabel::minimumSizeHint() const {
  // Room for a few letters and the ellipsis: the window decides the rest.
  return QSize(fontMetrics().horizontalAdvance(QStringLiteral("Xx…")), QLabel::minimumSizeHint().height());
}

QString TElidedLabel::ShownText() const {
  const QFontMetrics metrics = fontMetrics();
  const int width = contentsRect().width();
  const QString whole = text();
  if (metrics.horizontalAdvance(whole) <= width) return whole;
  // A path gives up letters of its folders first: the file name is what one reads.
  const qsizetype slash = whole.lastIndexOf(QLatin1Char('/'));
  if (slash > 0) {
    const QString name = whole.mid(slash);
    const int room = width - metrics.horizontalAdvance(name);
    if (room > metrics.horizontalAdvance(QStringLiteral("/…"))) return metrics.elidedText(whole.left(slash), Qt::ElideMiddle, room) + name;
  }
  return metrics.elidedText(whole, Qt::ElideMiddle, width);
}

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}

}  // namespace qm
