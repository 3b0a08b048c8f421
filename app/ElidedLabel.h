#pragma once
#include <QLabel>

namespace qm {

// A one-line label that shortens its text in the middle where it is too
// narrow, a path in its folders ("/home/…/help/Lib.hpj") so the file name
// stays readable;
// text() and the tooltip keep the whole text.
class TElidedLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;
  // The text as it is painted at the label's present width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qm
