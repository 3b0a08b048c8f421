#pragma once
#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;
class QToolButton;

namespace qm {

// The status bar's part for a running scan: which unit and how far
// ("Blinkers.pas: 2/5 classes") and a Cancel button. Hidden between scans.
class TScanStatus : public QWidget {
  Q_OBJECT

 public:
  explicit TScanStatus(QWidget* parent = nullptr);

  void Start(const std::string& unitPath);
  // Build Help: "Reading the help" (0 of 0), then the pages written of all.
  void Building(int pages, int topics);
  // In a batch: the unit's 0-based place of Units, shown as a bar before the text.
  void Batch(int index, int units);
  void Progress(const std::string& unitPath, int classesDone, int classes);
  // Once cancelling is asked for, the button stays pressed until Finish.
  void Cancelling();
  void Finish();

  // "Blinkers.pas: 2/5 classes"; before the first class is counted,
  // "Scanning Blinkers.pas".
  static std::string Text(const std::string& unitPath, int classesDone, int classes);

  QLabel* Label = nullptr;
  QToolButton* CancelButton = nullptr;
  QProgressBar* Units = nullptr;  // "3/115", shown only in a batch

 signals:
  void cancelRequested();
};

}  // namespace qm
