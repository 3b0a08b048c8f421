#pragma once
#include <QWidget>
#include <string>

class QLabel;
class QToolButton;

namespace qm {

// The status bar's part for a running scan: which unit and how far
// ("Blinkers.pas: 2/5 classes") and a Cancel button. Hidden between scans.
class TScanStatus : public QWidget {
  Q_OBJECT

 public:
  explicit TScanStatus(QWidget* parent = nullptr);

  void Start(const std::string& unitPath);
  void Progress(const std::string& unitPath, int classesDone, int classes);
  // Once cancelling is asked for, the button stays pressed until Finish.
  void Cancelling();
  void Finish();

  // "Blinkers.pas: 2/5 classes"; before the first class is counted,
  // "Scanning Blinkers.pas".
  static std::string Text(const std::string& unitPath, int classesDone, int classes);

  QLabel* Label = nullptr;
  QToolButton* CancelButton = nullptr;

 signals:
  void cancelRequested();
};

}  // namespace qm
