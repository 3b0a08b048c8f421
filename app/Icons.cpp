#include "Icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <initializer_list>
#include <iterator>

namespace qm {

namespace {

const QColor kOutline(64, 76, 92);
const QColor kPaper(255, 255, 255);
const QColor kPaperShade(226, 230, 236);
const QColor kInk(70, 100, 150);

// Every picture is drawn on a 16 x 16 grid and scaled, so the sizes agree.
void Begin(QPainter& painter, int size) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 16.0, size / 16.0);
  painter.setPen(QPen(kOutline, 0.9));
}

// Fills and outlines the closed polygon through Corners.
void DrawShape(QPainter& painter, std::initializer_list<QPointF> corners, const QColor& fill) {
  painter.setBrush(fill);
  painter.drawPolygon(std::data(corners), static_cast<int>(corners.size()));
}

// A sheet with a folded top right corner, between x 3..13.
void DrawPage(QPainter& painter, bool lines) {
  DrawShape(painter, {{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}, kPaper);
  QPainterPath fold;
  fold.moveTo(9.5, 1.5);
  fold.lineTo(9.5, 4.5);
  fold.lineTo(12.5, 4.5);
  painter.setBrush(kPaperShade);
  painter.drawPath(fold);
  if (lines) {
    painter.save();
    painter.setPen(QPen(kInk, 0.8));
    for (double y : {6.5, 8.5, 10.5, 12.5}) painter.drawLine(QPointF(5, y), QPointF(11, y));
    painter.restore();
  }
}

void DrawNew(QPainter& painter) {
  DrawPage(painter, false);
  // A spark in the corner: something to begin.
  painter.setPen(QPen(QColor(230, 160, 0), 1.2, Qt::SolidLine, Qt::RoundCap));
  const QPointF c(12.5, 12.0);
  painter.drawLine(c + QPointF(-2.2, 0), c + QPointF(2.2, 0));
  painter.drawLine(c + QPointF(0, -2.2), c + QPointF(0, 2.2));
  painter.drawLine(c + QPointF(-1.5, -1.5), c + QPointF(1.5, 1.5));
  painter.drawLine(c + QPointF(-1.5, 1.5), c + QPointF(1.5, -1.5));
}

void DrawOpen(QPainter& painter) {
  DrawShape(painter, {{1.5, 3.5}, {6.0, 3.5}, {7.5, 5.0}, {13.5, 5.0}, {13.5, 13.5}, {1.5, 13.5}}, QColor(214, 166, 60));
  DrawShape(painter, {{3.5, 7.5}, {15.0, 7.5}, {13.5, 13.5}, {1.5, 13.5}}, QColor(246, 210, 110));
}

void DrawSave(QPainter& painter) {
  DrawShape(painter, {{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}, QColor(62, 110, 170));
  painter.setBrush(kPaper);
  painter.drawRect(QRectF(4, 1.5, 7.5, 5));
  painter.setBrush(QColor(40, 48, 60));
  painter.drawRect(QRectF(9, 2.5, 1.5, 3));
  painter.setBrush(kPaperShade);
  painter.drawRect(QRectF(3.5, 9, 9, 5.5));
}

void DrawScan(QPainter& painter) {
  DrawPage(painter, true);
  // A magnifying glass over the page: the unit is read through.
  painter.setPen(QPen(kOutline, 1.1));
  painter.setBrush(QColor(200, 230, 255, 200));
  painter.drawEllipse(QPointF(9.5, 9.5), 3.2, 3.2);
  painter.setPen(QPen(QColor(120, 80, 30), 2.0, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(11.9, 11.9), QPointF(14.8, 14.8));
}

QPixmap DrawIcon(int imageIndex, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  Begin(painter, size);
  switch (imageIndex) {
    case 0:
      DrawNew(painter);
      break;
    case 3:
      DrawOpen(painter);
      break;
    case 7:
      DrawSave(painter);
      break;
    case 148:
      DrawScan(painter);
      break;
    default:
      break;
  }
  return pixmap;
}

// A quill from the lower left to the upper right of Box.
void DrawQuill(QPainter& painter, const QRectF& box, const QColor& vane, const QColor& edge) {
  const QPointF tip(box.left(), box.bottom());
  const QPointF top(box.right(), box.top());
  QPainterPath feather;
  feather.moveTo(tip);
  feather.cubicTo(QPointF(box.left() + box.width() * 0.15, box.top() + box.height() * 0.45),
                  QPointF(box.left() + box.width() * 0.55, box.top() + box.height() * 0.05), top);
  feather.cubicTo(QPointF(box.left() + box.width() * 0.95, box.top() + box.height() * 0.45),
                  QPointF(box.left() + box.width() * 0.45, box.top() + box.height() * 0.85),
                  QPointF(box.left() + box.width() * 0.12, box.top() + box.height() * 0.80));
  feather.closeSubpath();
  painter.setPen(QPen(edge, box.width() / 40.0));
  painter.setBrush(vane);
  painter.drawPath(feather);
  painter.setPen(QPen(edge, box.width() / 30.0, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(tip, QPointF(box.left() + box.width() * 0.8, box.top() + box.height() * 0.2));
}

}  // namespace

QIcon ImageListIcon(int imageIndex) {
  if (imageIndex != 0 && imageIndex != 3 && imageIndex != 7 && imageIndex != 148) return {};
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addPixmap(DrawIcon(imageIndex, size));
  return icon;
}

QPixmap ProgramPicture(int width, int height) {
  QPixmap pixmap(width, height);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(24, 44, 96));
  sky.setColorAt(1, QColor(56, 120, 150));
  painter.fillRect(QRect(0, 0, width, height), sky);

  // A stack of pages near the foot, the lines the program writes.
  const double w = width;
  const double h = height;
  for (int i = 2; i >= 0; --i) {
    QRectF page(w * 0.14 + i * w * 0.05, h * 0.56 - i * h * 0.03, w * 0.62, h * 0.36);
    painter.setPen(QPen(QColor(40, 50, 70), 1));
    painter.setBrush(i == 0 ? kPaper : kPaperShade);
    painter.drawRect(page);
    if (i == 0) {
      painter.setPen(QPen(kInk, 1.5));
      for (int line = 1; line <= 6; ++line) {
        double y = page.top() + page.height() * line / 7.5;
        double right = page.right() - page.width() * (line % 3 == 0 ? 0.35 : 0.12);
        painter.drawLine(QPointF(page.left() + page.width() * 0.1, y), QPointF(right, y));
      }
    }
  }
  DrawQuill(painter, QRectF(w * 0.30, h * 0.06, w * 0.62, h * 0.62), QColor(245, 245, 235),
            QColor(30, 40, 60));
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Begin(painter, size);
    DrawPage(painter, true);
    DrawQuill(painter, QRectF(6, 1, 9.5, 11), QColor(245, 245, 235), QColor(30, 40, 60));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace qm
